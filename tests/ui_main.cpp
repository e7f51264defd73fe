// UI tests run without a display: the offscreen platform, one QApplication for the whole run, on one
// screen of a common desktop size (windows are kept inside the screen, so its size shapes them).
// Whether started by CTest or by hand, they keep their settings in folders of their own inside the
// build tree and in Qt's test locations, never in the user's configuration.

#include "platform/ui/QtLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// The offscreen platform's screen: 1920 x 1200 at 96 dpi.
QByteArray offscreenWithDesktopScreen(const QByteArray& home) {
    const QByteArray file = home + "/offscreen-screen.json";
    QFile config(QString::fromUtf8(file));
    if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        config.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + file;
}

// Qt takes the keyboard's modifiers from the last key press a widget was sent, and a test that sends a key
// press with Alt held, as a user's Alt+Space, leaves Alt held for every test after it in the process: a
// later drag reads it and does what an Alt-drag does. Each test ends with the modifiers let go, so that
// what a test does never depends on which tests ran before it in the same process (a shard of the run).
class ReleaseModifiersAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier)
            return;
        QWidget receiver;
        QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QCoreApplication::sendEvent(&receiver, &none);
    }
};

} // namespace

int main(int argc, char** argv) {
    const QByteArray home = TAVRINE_TEST_HOME;
    // CTest runs tests side by side, each in a process of its own: each keeps its settings (saved window
    // frames among them) and its screen file in a folder of its own, removed when it ends.
    QTemporaryDir own(QString::fromUtf8(home) + "/run-XXXXXX");
    const QByteArray ownPath = own.isValid() ? own.path().toUtf8() : home + "/home";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", offscreenWithDesktopScreen(ownPath));
    qputenv("HOME", ownPath);
    const std::pair<const char*, const char*> folders[] = {{"XDG_CONFIG_HOME", "/config"},
                                                           {"XDG_DATA_HOME", "/data"},
                                                           {"XDG_CACHE_HOME", "/cache"},
                                                           {"XDG_STATE_HOME", "/state"}};
    for (const auto& [name, folder] : folders)
        qputenv(name, ownPath + folder);
    // Qt keeps its runtime files in a folder only the user may enter; without one it makes
    // runtime-<user> in the temporary folder, and leaves it there.
    const QByteArray runtime = ownPath + "/runtime";
    QDir().mkpath(QString::fromUtf8(runtime));
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QStandardPaths::setTestModeEnabled(true);
    tavrine::routeQtMessagesToLog();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseModifiersAfterEachTest);
    return RUN_ALL_TESTS();
}
