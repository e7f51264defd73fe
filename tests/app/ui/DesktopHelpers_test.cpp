// The desktop's helpers (viewer, mail program, file manager) never block the window, and a helper that
// cannot start or reports failure is said so.

#include "ShellFixture.h"

#include "platform/ui/DesktopServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class DesktopHelpersTest : public ShellTest {};

// PATH holds only a folder of fake helpers while the test runs.
class FakeHelpers {
public:
    explicit FakeHelpers(const QString& folder) : folder_(folder), oldPath_(qgetenv("PATH")) {
        qputenv("PATH", folder.toLocal8Bit());
    }
    ~FakeHelpers() { qputenv("PATH", oldPath_); }
    // A helper that waits until `release` exists, then ends with `exitCode`.
    void add(const QString& name, int exitCode, const QString& release) const {
        QFile script(QDir(folder_).filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\nexit %2\n")
                         .arg(release)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString folder_;
    QByteArray oldPath_;
};

// Runs the event loop until `done` or a generous limit.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct FailingCommand {
    const char* name;
    std::function<void(AppDelegate&, Document&)> run;
    const char* message;
};

TEST_F(DesktopHelpersTest, AHelperThatFailsIsSaidSo) {
    const FailingCommand commands[] = {
        {"manual", [](AppDelegate& a, Document&) { a.openUserManual(); },
         "The user manual couldn\u2019t be opened."},
        {"mail", [](AppDelegate&, Document& d) { d.shareByMail(); }, "No mail program could be started."},
        {"file manager", [](AppDelegate&, Document& d) { d.showInFileManager(); },
         "The file manager couldn\u2019t be opened."},
        {"duplicate", [](AppDelegate&, Document& d) { d.duplicateDocument(); },
         "The file manager couldn\u2019t be opened."},
    };
    services.helpersFail = true;
    Document* document = open(makeDocument("Help.tavrine", 1));
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        alerts.clear();
        command.run(*app, *document);
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(alerts.shown()[0].messageText, command.message);
    }
}

// The helper is still running when the command returns; its failure is reported when it ends.
TEST_F(DesktopHelpersTest, TheWindowDoesNotWaitForTheHelper) {
    const QString bin = path("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString release = path("release");
    FakeHelpers helpers(bin);
    helpers.add("xdg-open", 3, release);
    helpers.add("xdg-email", 3, release);
    helpers.add("dbus-send", 1, release);

    int failures = 0;
    const auto failed = [&failures] { ++failures; };
    const QString file = makeDocument("Helpers.tavrine", 1);
    desktop::openWithDefaultApplication(file, failed);
    desktop::composeMailWithAttachment(file, "Helpers", failed);
    desktop::revealInFileManager(file, failed);
    EXPECT_EQ(failures, 0) << "every helper is still waiting: the calls have returned without it";

    QFile(release).open(QIODevice::WriteOnly);
    EXPECT_TRUE(waitFor([&] { return failures == 3; })) << failures;
}

} // namespace
