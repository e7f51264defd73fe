// The one entry point of the window benchmarks: a QApplication on the offscreen platform unless the
// caller chose another, test-mode settings so no benchmark touches the user's own, and C number texts.
// Qt's messages go to the log (standard error), so the standard output is the benchmarks' report alone.
#include "platform/ui/QtLog.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <clocale>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    tavrine::routeQtMessagesToLog();
    // Without a runtime folder Qt makes runtime-<user> in the temporary folder and leaves it there.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
