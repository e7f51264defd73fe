// A beat drag parked for the leeway dialog, resumed through the Timing Notes window: OK completes that
// very calculation as one undo step; closing the dialog without OK leaves everything as it was.

#include "timingwindows/TnWindowTestSupport.h"

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

using Status = TimingNotesArrays::TempoCalcResult::Status;

class TnLeewayResumeTest : public TnWindowTest {
protected:
    // Beat 6 dragged onto the sync point (frame 1048): five beats from Mx In, parked for the leeway.
    std::unique_ptr<LeewayVC> parkDrag() {
        tNA.showLeeway = true;
        const auto result = tNA.giveMeTempoFromDraggedBeats(1, 1.0, 6.0, 1);
        EXPECT_EQ(result.status, Status::Parked);
        EXPECT_EQ(services.segues.back(), "leewaySeg");
        auto dialog = vc->makeLeewayVC();
        dialog->viewDidLoad();
        return dialog;
    }
    struct Stores {
        TnSnapshot notes;
        std::vector<CueRow> cues;
        bool operator==(const Stores&) const = default;
    };
    static Stores stores() { return {tNA.tnSnapshot(), sNA.spNtArray}; }
};

TEST_F(TnLeewayResumeTest, OkCommitsTheParkedDragAsOneUndoStep) {
    openFor(1);
    const Stores before = stores();
    auto dialog = parkDrag();
    EXPECT_EQ(stores(), before) << "nothing changes while the dialog is open";
    dialog->useLeeway(88); // one frame late: five beats over 49 frames
    dialog->okLeeway();
    EXPECT_EQ(view.undo.undoCount(), 0u) << "the calculation resumes after the OK action returns";
    queue.drain();
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][0][tn::Tempo], "146.94");
    EXPECT_FALSE(tNA.parkedTempoCalcRequest());
    EXPECT_FALSE(tNA.leewayUsed);
    EXPECT_EQ(tNA.frmOfst, 0);
    EXPECT_EQ(view.undo.undoCount(), 1u);
    EXPECT_EQ(view.undo.undoActionName(), "Drag Beat");
    const Stores after = stores();
    view.undo.undo();
    queue.drain();
    EXPECT_EQ(stores(), before);
    view.undo.redo();
    queue.drain();
    EXPECT_EQ(stores(), after);
}

TEST_F(TnLeewayResumeTest, ClosingWithoutOkChangesNothingAndRegistersNothing) {
    openFor(1);
    const Stores before = stores();
    auto dialog = parkDrag();
    dialog->useLeeway(90);
    dialog->windowClosed();
    queue.drain();
    EXPECT_EQ(stores(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
    EXPECT_FALSE(tNA.parkedTempoCalcRequest()) << "the prepared rows went with the dialog";
    EXPECT_FALSE(tNA.pendingTempoCalcParams);
    EXPECT_EQ(tNA.frmOfst, 0);
    // The window resumes only a request that is still parked.
    vc->resumeTempoCalc(1);
    EXPECT_EQ(stores(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(TnLeewayResumeTest, AnOkForADragThatWasReplacedResumesNothing) {
    openFor(1);
    auto first = parkDrag();
    // A second drag replaces the first park before the first dialog answers.
    tNA.showLeeway = true;
    ASSERT_EQ(tNA.giveMeTempoFromDraggedBeats(1, 1.0, 7.0, 1).status, Status::Parked);
    const Stores parked = stores();
    first->okLeeway();
    queue.drain();
    EXPECT_EQ(stores(), parked);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

} // namespace
