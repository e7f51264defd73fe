#pragma once
// The instrument sheet's logic: adds an instrument or section (or a sequencer or audio track, players
// "0"), or edits the one the instrumentation window chose. The Qt sheet (instrumentation/ui/
// InstSheetDialog) shows `face()` and hands every change of its controls here.
//
// The players text is a whole number from 0 to 999; anything else is refused with a message before
// anything changes.

#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"

namespace tavrine {

// What the sheet shows.
struct AddInstFace {
    std::string windowTitle = "Add Instrument";
    std::string name;
    std::string players = "1";
    bool playersEnabled = false;
    bool sectionOn = false, sectionEnabled = true;
    bool seqTrackOn = false, audTrackOn = false;
    std::string commitTitle = "Add";
    std::string cancelTitle = "Cancel";
};

class AddInstView {
public:
    virtual ~AddInstView() = default;
    virtual void showFace() = 0; // the controls take `AddInstrmntViewController::face()`
    virtual void focusName() = 0;
    virtual void focusPlayers() = 0;
    virtual void closeSheet() = 0;
};

class AddInstrmntViewController {
public:
    explicit AddInstrmntViewController(AddInstView& view);
    ~AddInstrmntViewController();
    AddInstrmntViewController(const AddInstrmntViewController&) = delete;
    AddInstrmntViewController& operator=(const AddInstrmntViewController&) = delete;

    void viewDidLoad(); // takes its mode from `inA.instEdit`
    void viewDidAppear();
    void viewWillDisappear();

    AddInstFace& face() { return face_; }
    void setName(const std::string& name) { face_.name = name; }
    void setPlayers(const std::string& players) { face_.players = players; }
    void sctnChkBxSet(bool on);
    void setSeqTrkChkBx(bool on);
    void setAudTrkChkBx(bool on);
    enum class Outcome { Ignored, Refused, Added, Edited };
    Outcome addInstrmtBttn();
    void cancelBttn();

    // The players text as the sheet takes it, or nullopt for a text it refuses.
    static std::optional<std::string> validPlayers(const std::string& text);

private:
    void setTrack(bool on, bool sequencer);
    void closeAddEdt(); // "closingFile"

    AddInstView& view_;
    AddInstFace face_;
    std::vector<ObserverToken> observers_;
    bool editing_ = false;
};

} // namespace tavrine
