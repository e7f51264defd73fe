// UI tests run without a display: the offscreen platform, one QApplication for the whole run.
// Whether started by CTest or by hand, they keep their settings in folders of their own inside the
// build tree and in Qt's test locations, never in the user's configuration.

#include "platform/ui/QtLog.h"

#include <QApplication>
#include <QStandardPaths>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray home = TAVRINE_TEST_HOME;
    const std::pair<const char*, const char*> folders[] = {{"HOME", "/home"},
                                                           {"XDG_CONFIG_HOME", "/config"},
                                                           {"XDG_DATA_HOME", "/data"},
                                                           {"XDG_CACHE_HOME", "/cache"},
                                                           {"XDG_STATE_HOME", "/state"}};
    for (const auto& [name, folder] : folders)
        qputenv(name, home + folder);
    QStandardPaths::setTestModeEnabled(true);
    tavrine::routeQtMessagesToLog();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
