#pragma once
// What the cue list model asks of the spotting-notes window. The window sets itself as
// `sNA.snDelegate` when it is created and clears the pointer when it goes away.

namespace tavrine {

class SnVcStuff {
public:
    virtual ~SnVcStuff() = default;
    // Reload the cue table: one table line per line of `sNA.snDsplyArray`.
    virtual void loadList() = 0;
    // Show `sOTO.dateStr` (the stamp of the last read or successful save) in the window's date field.
    virtual void enterSavedTime() = 0;
    // The selected cue row of the spotting-notes table, read and written by the Timing Notes window.
    virtual int getSlctdArrRow() const { return 0; }
    virtual void setSlctdArrRow(int row) { (void)row; }
    // Shows the linked movie in the movie window (nothing while there is no movie window).
    virtual void showMvView() {}
    // The windows the Super Cue List opens through the spotting-notes window: the note-item sheet,
    // cue info for a new cue, the master cue list (only while cues exist), project management and
    // instrumentation. Nothing happens where the window does not exist.
    virtual void showAddNoteItem() {}
    virtual void showView() {}
    virtual void showMqlView() {}
    virtual void showWfView() {}
    virtual void showInstrmntView() {}
};

} // namespace tavrine
