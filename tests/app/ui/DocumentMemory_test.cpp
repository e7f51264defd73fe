// The memory an open leaves behind: a refused open gives back the file's bytes and all it built, and a
// closed document gives back what it held once the program is idle. Measured in fresh processes
// (support/FreshProcess.h).

#include "app/Document.h"
#include "app/MxDocumentController.h"
#include "app/ui/ShellFixture.h"
#include "platform/AlertPresenter.h"
#include "platform/ProgramWide.h"
#include "support/FreshProcess.h"
#include "support/LongTextDocuments.h"
#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace tavrine {
namespace {

using testing::MB;

constexpr uint64_t Allowed = 20 * MB;

// Ends the fresh process as endFreshProcess does. Its settings went to a folder of this start's own,
// which main removes when it returns; the process ends without returning, so the folder goes here.
[[noreturn]] void endFreshUiProcess(const std::string& failure) {
    const QString home = QDir::homePath();
    if (home.startsWith(QStringLiteral(TAVRINE_TEST_HOME "/run-")))
        QDir(home).removeRecursively();
    testing::endFreshProcess(failure);
}

// Runs the event loop as the program does, waiting for events when there are none, until `holds` or
// until a bound long past any wait that is met.
bool waitUntil(const std::function<bool()>& holds) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (holds())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    loop.exec();
    return holds();
}

// The junk file chosen twice in File › Open's panel; "" when both were refused with an alert and the
// process holds less than `Allowed` more than before them.
std::string twoRefusedOpensOfJunk(uint64_t bytes) {
    const testing::TestFolder folder;
    const QString path = QString::fromStdString(folder.file("junk.tavrine"));
    testing::writeJunk(path.toStdString(), bytes);
    ScriptedAlertPresenter alerts;
    AlertPresenter::setCurrent(&alerts);
    testing::FakeShellServices panels;
    panels.openPaths = {path, path};
    ShellServices::setCurrent(&panels);
    MxDocumentController controller;
    const uint64_t before = testing::residentBytes();
    for (int open = 0; open < 2; ++open)
        if (controller.openDocumentWithPanel(true))
            return "the file was opened";
    const uint64_t after = testing::residentBytes();
    ShellServices::setCurrent(nullptr);
    AlertPresenter::setCurrent(nullptr);
    if (alerts.shown().size() != 2)
        return std::to_string(alerts.shown().size()) + " alerts for two refusals";
    return testing::heldMore(before, after, Allowed);
}

// A document of long texts opened, shown and closed; "" when, once the program is idle, the process holds
// less than `Allowed` more than before the open.
std::string anOpenThenAClose() {
    const testing::TestFolder folder;
    const QString path = QString::fromStdString(folder.file("long.tavrine"));
    {
        const std::string bytes = testing::longTextDocumentBytes(testing::EveryTextHuge);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return "the document could not be written";
    }
    ScriptedAlertPresenter alerts;
    AlertPresenter::setCurrent(&alerts);
    MxDocumentController controller;
    QCoreApplication::processEvents();
    const uint64_t before = testing::residentBytes();
    if (!controller.openDocument(path, true, true))
        return "the document was not opened";
    QCoreApplication::processEvents();
    const uint64_t open = testing::residentBytes();
    if (open < before + 3 * Allowed)
        return "the open document holds only " + std::to_string((open - before) / MB) + " MB";
    controller.closeThenContinue([] {}, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waitUntil([before] { return testing::residentBytes() < before + Allowed; });
    AlertPresenter::setCurrent(nullptr);
    return testing::heldMore(before, testing::residentBytes(), Allowed);
}

class DocumentMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::freedMemoryIsSeen())
            GTEST_SKIP() << "memory freed is not seen to go back in this build";
        resetProgramWide();
        testing::useFreshProcesses();
    }
    void TearDown() override { resetProgramWide(); }
};

TEST_F(DocumentMemoryTest, ARefusedOpenLeavesNothingBehind) {
    for (uint64_t size : {16 * MB, 30 * MB})
        EXPECT_EXIT(endFreshUiProcess(twoRefusedOpensOfJunk(size)), ::testing::ExitedWithCode(0), "")
            << size / MB << " MB of junk";
}

TEST_F(DocumentMemoryTest, AClosedDocumentGivesBackWhatItHeldOnceTheProgramIsIdle) {
    EXPECT_EXIT(endFreshUiProcess(anOpenThenAClose()), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tavrine
