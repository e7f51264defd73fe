// A termination request (SIGTERM, SIGINT) closes the dialog that is up as cancelled, then ends the
// program along the session-end path, whatever question was on screen.

#include "ShellFixture.h"

#include "platform/ui/QtAlertPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Runs with the real Qt presenter, so each question is a modal dialog whose own event loop can
// receive the termination request.
class TerminationTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AlertPresenter::setCurrent(&real);
        QObject::connect(app.get(), &AppDelegate::terminateRequested, [this] { ++terminated; });
    }
    void TearDown() override {
        // The setting is static and would outlive this fixture, reaching later tests in the same
        // process.
        QtAlertPresenter::setAnswerNothing(false);
        ShellTest::TearDown();
    }

    // Requests termination once a dialog is up, noting that one was.
    void terminateDuringTheDialog() {
        // Has to be queued before the call that opens the dialog, since that call blocks: the zero
        // timer then fires inside the dialog's event loop.
        QTimer::singleShot(0, app.get(), [this] {
            dialogWasUp = QApplication::activeModalWidget() != nullptr;
            app->requestTermination();
        });
    }

    bool waitForTermination() {
        QElapsedTimer clock;
        clock.start();
        while (terminated == 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Exactly one signal passes: 0 means the ten seconds ran out, 2 that termination was
        // announced twice.
        return terminated == 1;
    }

    QtAlertPresenter real;
    int terminated = 0;
    bool dialogWasUp = false;
};

TEST_F(TerminationTest, DuringTheQuitQuestionTheEditsAreSavedAndTheProgramEnds) {
    const QString file = makeDocument("Quit.tavrine", 2);
    app->applicationDidFinishLaunching({file});
    enterComposer(*controller().currentDocument(), "Kept");
    terminateDuringTheDialog();
    app->quitPlease();
    EXPECT_TRUE(dialogWasUp);
    ASSERT_TRUE(waitForTermination());
    EXPECT_TRUE(app->isTerminating());
    EXPECT_TRUE(controller().documents().empty());

    // Reopening goes back to the fixture's own presenter and lifts the no-answer setting; the
    // composer text is then read from the file, which shows that the edit was written.
    AlertPresenter::setCurrent(&alerts);
    QtAlertPresenter::setAnswerNothing(false);
    ASSERT_TRUE(app->applicationOpenFile(file));
    EXPECT_EQ(sOTO.cmpsrInfo, "Kept");
}

TEST_F(TerminationTest, DuringAStartUpAlertNothingMoreOpensAndTheProgramEnds) {
    writeBytes(path("bad.tavrine"), "nonsense");
    const QString good = makeDocument("Next.tavrine", 1);
    terminateDuringTheDialog();
    // The unreadable file comes first, so its alert is up while the good one is still waiting to
    // be opened.
    app->applicationDidFinishLaunching({path("bad.tavrine"), good});
    EXPECT_TRUE(dialogWasUp);
    EXPECT_TRUE(controller().documents().empty()) << "neither the next file nor an untitled document";
    EXPECT_TRUE(waitForTermination());
}

TEST_F(TerminationTest, DuringTheSaveChangesQuestionNothingIsDiscarded) {
    app->applicationDidFinishLaunching({});
    Document* document = controller().currentDocument();
    enterComposer(*document, "Typed");
    terminateDuringTheDialog();
    document->preNew();
    EXPECT_TRUE(dialogWasUp);
    EXPECT_EQ(controller().currentDocument(), document) << "no answer is not \"Go on\"";
    EXPECT_EQ(sOTO.cmpsrInfo, "Typed");
    // Waited for last, because ending the program closes the documents the checks above look at.
    EXPECT_TRUE(waitForTermination());
}

} // namespace
