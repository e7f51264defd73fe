#pragma once
// The event sheet's logic: adding a T event at a timecode or an M event at a beat, or editing the event
// (or the two events) selected in the Timing Notes window. It holds the state of every control of the
// sheet, the handlers of typed text, the loaders, the checks and Enter; the Qt sheet draws `state()` and
// forwards its controls' actions.
//
// The sheet keeps what it loaded: its mode, its cue and the events it edits are fixed when it opens or
// is loaded again, so a click in the Timing Notes table while the sheet is open never redirects an Enter.
//
// Enter validates everything first, takes the undo copy, changes the stores, checks Mx Out, and
// registers the copy only when the change stands; a late refusal puts the whole copy back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingwindows/TnInfoView.h"

namespace tavrine {

// Asked when a cue's first meter becomes x/8; "keep 1/4 note based" changes nothing, so Escape answers it.
Alert dottedQuarterQuestion();

class TnInfoViewController : public TnInfoItems {
public:
    static constexpr const char* frameName = "tnInfoFrame";
    static constexpr double minTempo = 4.0;   // a Standard MIDI File cannot hold a slower tempo
    static constexpr double maxTempo = 999.0; // the widest tempo the sheet's field is meant for
    static constexpr int maxMeterNumerator = 255;

    explicit TnInfoViewController(TnInfoView& view);
    ~TnInfoViewController() override;
    TnInfoViewController(const TnInfoViewController&) = delete;
    TnInfoViewController& operator=(const TnInfoViewController&) = delete;

    // ---- life of the sheet ----
    void viewDidLoad();
    void viewWillAppear(bool optionHeld = false);
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    const TnInfoSheetState& state() const { return s_; }
    bool editing() const { return editing_; }

    // ---- tnInfoItems ----
    void enterEvntAdrs() override;
    int q() const override { return q_; }
    void setQ(int q) override { q_ = q; }
    void closeTnInfo() override;
    void bringTnInfoForward() override;
    void mEvntPreEntry(const std::string& beatText) override;
    void addTnEvnt() override;
    void reloadTnInfo() override;
    void chngTnInfoQ(int q) override;

    // ---- typed text and controls ----
    void setText(size_t control, const std::string& text); // typing, no handler runs
    void controlTextDidBeginEditing(size_t control);
    void controlTextDidEndEditing(size_t control);
    // A one-line field's check, whenever the field is left: its own action (the timecode's or the
    // meter's), then the end of its editing. False when the action refused the text.
    bool fieldLeft(size_t control);
    bool evntSmpteEntry();
    bool meterEntry();
    bool checkMeterEntry();
    void chngCnfrmChkBox(bool on);
    void picEditChange(int item);
    void hitChkBxChange(bool on);
    void textDidChange(const std::string& description);
    void tapTempo(const std::string& tempoText); // the tap pad's tempo
    void leewayBttnClicked();
    // The leeway dialog opened by this sheet answered OK with `offset` frames; its next type-7 Enter
    // uses it.
    void takeLeeway(int64_t offset) { leeway_ = offset; }
    std::optional<int64_t> leeway() const { return leeway_; }

    TnEnterResult enterBttnClicked();
    void cancelAddEdit() { closeTnInfo(); }

    // ---- the loaded selection and the entry types (TnInfoSelection.cpp) ----
    bool slctdIsFirstEvnt() const;
    bool slctdIsLastEvnt() const;
    bool slctdIsSpEvnt() const;
    std::string dscrptWithAnchr() const;
    static std::string dscrptWithoutAnchr(const std::string& text);
    void setFldsForSlctn();
    void setTempoFldForBt();
    void syncQDscrpts();
    // The entry type the fields ask for, none when no rule applies (no entry then).
    std::optional<int> addEntryTypeIdx();
    std::optional<int> editEntryTypeIdx();
    // The lock refusal of the pending entry of `type`, none when it may go on.
    std::optional<std::string> tempoLockMsg(int type) const;
    bool tcEvntTimingOk();
    // The frame of the typed timecode; none when it does not read.
    std::optional<int64_t> typedFrame() const;

private:
    using Control = TnInfoControl;
    Control& c(size_t i) { return s_.controls[i]; }
    const Control& c(size_t i) const { return s_.controls[i]; }
    const TnEventList* events() const;
    const TnEventRow* loadedRow() const; // the edited row as it stands in the store
    bool loadedRowsStand() const;
    void rememberLoaded();
    void emptyControls();
    void readyForEitherKind();
    void loadEditedRow();
    void loadHandedBeat();
    void endEditingEditMode(size_t control);
    void endEditingAddMode(size_t control);
    void refuseMeter();
    void offerBars(bool offer, const std::string& meter);
    void changed() { view_.stateChanged(); }

    // Enter, in TnInfoEnter.cpp.
    struct EnterPlan;
    bool planEntry(EnterPlan& plan);
    bool validate(EnterPlan& plan);
    bool validateBeatAndTempo(EnterPlan& plan);
    bool validateMeterAndBars(EnterPlan& plan);
    bool runCase(EnterPlan& plan);
    void caseTEvent(EnterPlan& plan);
    void caseMEvent(EnterPlan& plan);
    void caseMEventEdit(EnterPlan& plan);
    bool caseTempoFromPair(EnterPlan& plan);
    void caseDescription(EnterPlan& plan);
    void dottedQuarterRule(const std::string& newMeter);
    void closingSteps(const EnterPlan& plan);
    void beatAtFrame(int64_t frame);
    void moveTEvent(const EnterPlan& plan);
    bool refuse(const std::string& message, const std::string& informative);

    TnInfoView& view_;
    TnInfoSheetState s_;
    int q_ = 0;
    bool editing_ = false;
    // What the sheet loaded: the edited event (or the two events of a tempo calculation) and their rows.
    int loadedEvent_ = 0;
    std::vector<int> loadedPair_;
    std::vector<TnEventRow> loadedRows_;
    int loadedSelectedRows_ = 0;
    bool tcEntered_ = false, btEntered_ = false, meterEntered_ = false, tempoEntered_ = false;
    std::string barsMeter_; // the meter "for [N] bars" was last offered for
    bool evntTcOk_ = false;
    // A meter refused as its field was left refuses the entry: Enter waits until a field that decides the
    // event is typed again, so that the entry is not made without the meter and refused again for the rest.
    bool meterRefused_ = false;
    int64_t evntAtf_ = 0;
    std::string evntAdrs_;
    std::optional<int64_t> leeway_;
    bool visible_ = false;
    std::vector<ObserverToken> observers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // answers that arrive later check it
};

} // namespace tavrine
