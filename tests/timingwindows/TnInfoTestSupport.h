#pragma once
// An event sheet without a display, opened from a Timing Notes window without a display on the middle
// cue of TnWindowTest (M at 1000 beat 1 at 120 BPM, the sync-point T event at 1048, Mx Out at 1200).

#include <cmath>

#include "state/AtfCalcs.h"
#include "timingwindows/TnInfoViewController.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::tnwtest {

struct FakeSheetView : TnInfoView {
    TnInfoViewController* vc = nullptr;
    bool inWindow = true;
    int closes = 0;
    int fronts = 0;
    bool hasWindow() const override { return inWindow; }
    void closeWindow() override {
        ++closes;
        if (vc) {
            vc->viewWillDisappear();
            vc->viewDidDisappear();
        }
    }
    void bringToFront() override { ++fronts; }
    void saveFrame() override {}
    void stateChanged() override {}
};

class TnInfoTest : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        openFor(1);
        tNA.refreshTnCue(1, tNA.qsEvntsArraysArray[1]);
    }
    void TearDown() override {
        sheet.reset();
        TnWindowTest::TearDown();
    }

public: // the refusal tables arrange their cases through these
    // The window's Add/Edit button with rows `rows` selected (none: add mode), then the sheet's life.
    TnInfoViewController& open(std::vector<int> rows = {}) {
        select(std::move(rows));
        vc->addOrEditEvnt();
        return showSheet();
    }
    // The sheet as a double-click on the timeline opens it on a beat that has no M event: that beat
    // handed over.
    TnInfoViewController& openOnBeat(const std::string& beat) {
        select({});
        tNA.beatStr = beat;
        vc->performSegueForBeatDoubleClick();
        return showSheet();
    }
    TnInfoViewController& showSheet() {
        sheet = std::make_unique<TnInfoViewController>(sheetView);
        sheetView.vc = sheet.get();
        sheet->viewDidLoad();
        sheet->viewWillAppear();
        sheet->viewDidAppear();
        return *sheet;
    }
    // Typing into a field and leaving it; false when the field's check refused the text.
    bool type(size_t control, const std::string& text) {
        sheet->controlTextDidBeginEditing(control);
        sheet->setText(control, text);
        return sheet->fieldLeft(control);
    }
    static std::string tc(int64_t frame) { return atfCl.backToSmpte(frame); }
    const TnEventList& rows() const { return tNA.qsEvntsArraysArray[1]; }
    const TnInfoControl& ctl(size_t i) const { return sheet->state().controls[i]; }
    // Everything Enter may change, to show that a refusal changed nothing.
    struct Stores {
        TnSnapshot timingNotes;
        std::vector<CueRow> cueRows;
        size_t undoCount = 0;
        bool operator==(const Stores&) const = default;
    };
    Stores stores() { return {tNA.tnSnapshot(), sNA.spNtArray, view.undo.undoCount()}; }

    FakeSheetView sheetView;
    std::unique_ptr<TnInfoViewController> sheet;
};

} // namespace tavrine::tnwtest
