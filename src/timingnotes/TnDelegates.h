#pragma once
// What the timing-notes store and the other windows ask of the windows that show timing notes. The
// windows set these non-owning pointers when they are created and clear them when they go; every caller
// skips its call while a pointer is null, and the store works the same without them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tavrine {

// One timing-notes undo step's own copy of what it restores; made by `tnUndoSnapshot()`.
struct TnUndoSnapshot;
class UndoManager;

// The Timing Notes window. Requirements the window does not answer yet (they arrive with the event
// sheet and the version commands) do nothing by default.
class TimingNotesStuff {
public:
    virtual ~TimingNotesStuff() = default;
    // Commits the window's open cue again with its current rows and reloads the table.
    virtual void loadTnData() = 0;
    virtual void tnOrderOut() {}
    virtual void tnClose() {}
    // Registers an undo step of every cue's timing notes and the cue rows, named by
    // `sOTO.undoRedoType`; call it before changing anything.
    virtual void callUndo() {}
    virtual void callRedo() {}
    virtual void changeAddEdtBttnBackToAdd() {}
    virtual void deselectTnEvnts() {}
    virtual void showLeewayModal() {}
    // The event sheet's leeway button: the dialog's OK hands its offset to `onOk` and resumes nothing.
    virtual void showLeewayModalForSheet(std::function<void(int64_t offset)> onOk) { (void)onOk; }
    virtual void tempoCalcErrorAlert(const std::string& message) { (void)message; }
    // "Tempo Locked", saying which locked event the calculation would have moved or changed.
    virtual void tempoLockedAlert(const std::string& message) { (void)message; }
    virtual void performSegueForBeatDoubleClick() {}
    // "Drag Too Far", saying why the curve drag was not applied.
    virtual void dragTooFarAlert(const std::string& why) { (void)why; }
    virtual void performSegueForTempoSearch() {}
    virtual void showTnLayout() {}
    virtual int mSR() const { return 0; }
    virtual void setMSR(int q) { (void)q; }
    virtual void chngTnCue(int q) { (void)q; }
    virtual void duplicateTnVersion(int q) { (void)q; }
    virtual void switchTnVersion(int q, int number) {
        (void)q;
        (void)number;
    }
    virtual void deleteTnVersion(int q) { (void)q; }

    // The two-step form of `callUndo`, for edits that may still be refused after they ran (the Mx Out
    // checks): take the copy first, register it only when the change stands. A null copy registers
    // nothing.
    virtual std::shared_ptr<const TnUndoSnapshot> tnUndoSnapshot() { return nullptr; }
    virtual void registerTnUndo(std::shared_ptr<const TnUndoSnapshot> snapshot) { (void)snapshot; }
    // The undo manager of the window's document, on which the steps above are registered; null without.
    virtual UndoManager* tnUndoManager() { return nullptr; }
};

// The event sheet, reached by the Timing Notes window, the spotting notes and the movie window while it
// is open; the store itself asks nothing of it.
class TnInfoItems {
public:
    virtual ~TnInfoItems() = default;
    // Takes the movie's frame address (`sOTO.tempISOadrs`) into the timecode field.
    virtual void enterEvntAdrs() {}
    // The cue the sheet works on.
    virtual int q() const { return 0; }
    virtual void setQ(int q) { (void)q; }
    virtual void closeTnInfo() {}
    // Brings the open sheet forward as it is.
    virtual void bringTnInfoForward() {}
    virtual void mEvntPreEntry(const std::string& beatText) { (void)beatText; }
    virtual void addTnEvnt() {}
    // Empties the sheet and loads it again for the present selection or a handed-over beat.
    virtual void reloadTnInfo() {}
    // Switches the open sheet to add mode for cue q.
    virtual void chngTnInfoQ(int q) { (void)q; }
    // The movie window hands `sOTO.tempISOadrs` over as the timecode of the event being added or
    // edited (the beat, meter and tempo fields empty, the timecode checked).
    virtual void takeIsoAdrs() { enterEvntAdrs(); }
};

} // namespace tavrine
