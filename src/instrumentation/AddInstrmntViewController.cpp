// The instrument sheet: its check boxes act at once on the players field, and its commit adds an
// instrument to every session (the sheet stays open for the next) or applies an edit and closes.

#include "instrumentation/AddInstrmntViewController.h"

#include "instrumentation/InstrumentationArrays.h"
#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

AddInstrmntViewController::AddInstrmntViewController(AddInstView& view) : view_(view) {}

AddInstrmntViewController::~AddInstrmntViewController() = default;

void AddInstrmntViewController::viewDidLoad() {
    editing_ = inA.instEdit && inA.instRow >= 0 && static_cast<size_t>(inA.instRow) < inA.mvInstArray.size();
    face_ = AddInstFace{};
    observers_.push_back(NotificationCenter::defaultCenter().addObserver(
        notification::closingFile, [this](const Notification&) { closeAddEdt(); }));
    if (editing_) {
        const InstMvRow& row = inA.mvInstArray[static_cast<size_t>(inA.instRow)];
        face_.windowTitle = "Edit Instrument";
        face_.commitTitle = "Apply Edit";
        // A row too short to hold a field falls back to an empty name and players "1".
        face_.name = row.size() > instmv::Name ? row[instmv::Name] : "";
        face_.players = row.size() > instmv::Players ? row[instmv::Players] : "1";
        // Players "12" opens with the section box ticked and the field enabled; "1" leaves both
        // off.
        face_.sectionOn = face_.players != "1";
        face_.playersEnabled = face_.sectionOn;
    }
    view_.showFace();
}

void AddInstrmntViewController::viewDidAppear() {
    inA.addEdtInstOpen = true;
}

// Clearing instEdit here covers cancel and document closing as well as a commit, so the next sheet
// does not load as an edit by accident.
void AddInstrmntViewController::viewWillDisappear() {
    inA.addEdtInstOpen = false;
    inA.instEdit = false;
    inA.tellChangeBttn();
}

void AddInstrmntViewController::closeAddEdt() {
    view_.closeSheet();
}

void AddInstrmntViewController::cancelBttn() {
    view_.closeSheet();
}

void AddInstrmntViewController::sctnChkBxSet(bool on) {
    face_.sectionOn = on;
    face_.playersEnabled = on;
    if (!on)
        face_.players = "1";
    // The keyboard stays on the box: the players field, now enabled, is next in the Tab order.
    view_.showFace();
}

// The two track boxes exclude each other. Ticking sequencer sets players "0" and locks the section
// box and players field; ticking audio next clears the sequencer box and keeps "0".
void AddInstrmntViewController::setTrack(bool on, bool sequencer) {
    (sequencer ? face_.seqTrackOn : face_.audTrackOn) = on;
    if (on) {
        (sequencer ? face_.audTrackOn : face_.seqTrackOn) = false;
        face_.players = "0";
        face_.playersEnabled = false;
        face_.sectionOn = false;
        face_.sectionEnabled = false;
    } else {
        // Back to a single instrument. The players field stays disabled until the section box,
        // usable again, is ticked.
        face_.players = "1";
        face_.sectionEnabled = true;
    }
    view_.showFace();
}

void AddInstrmntViewController::setSeqTrkChkBx(bool on) {
    setTrack(on, true);
}

void AddInstrmntViewController::setAudTrkChkBx(bool on) {
    setTrack(on, false);
}

// Both ends of the range are accepted. The result is the parsed number written out again, so the
// model gets plain digits rather than the text as typed.
std::optional<std::string> AddInstrmntViewController::validPlayers(const std::string& text) {
    const auto value = text::parseInt(text);
    if (!value || *value < 0 || *value > MaxPlayers)
        return std::nullopt;
    return std::to_string(*value);
}

// An empty name ends the call silently, while bad players text raises an alert. Both checks come
// before the undo notification, so a rejected entry leaves no undo step and no change.
AddInstrmntViewController::Outcome AddInstrmntViewController::addInstrmtBttn() {
    if (face_.name.empty())
        return Outcome::Ignored;
    const auto players = validPlayers(face_.players);
    if (!players) {
        Alert alert;
        alert.messageText = "\u201C" + face_.players + "\u201D is not a number of players.";
        alert.informativeText =
            "Enter a whole number from 0 to 999: 1 for a single instrument, the number of "
            "players for a section, 0 for a sequencer or audio track.";
        alert.buttons = {"OK"};
        alert.windowModal = true;
        AlertPresenter::current().runAlert(alert);
        view_.focusPlayers();
        return Outcome::Refused;
    }
    const std::string name = face_.name;
    if (editing_) {
        // The undo name is set before the post, and the post comes before editInst, while the
        // model still holds the old values.
        sOTO.undoRedoType = "Edit Instrument";
        NotificationCenter::defaultCenter().post(notification::InstRegUndo);
        inA.editInst(static_cast<size_t>(inA.instRow), name, *players);
        inA.tellReloadInst();
        if (inA.inDelegate)
            inA.inDelegate->refreshSsnHdrs();
        inA.instEdit = false;
        view_.closeSheet();
        return Outcome::Edited;
    }
    sOTO.undoRedoType = "Add Instrument";
    NotificationCenter::defaultCenter().post(notification::InstRegUndo);
    inA.addNewInst(name, *players);
    for (int s = 0; s < static_cast<int>(SessionCount); ++s)
        inA.makeInstQsDsply(s, inA.shownRows(s));
    // Ready for the next entry: a single instrument, no track box left on beside players "1".
    face_.sectionOn = false;
    face_.sectionEnabled = true;
    face_.seqTrackOn = false;
    face_.audTrackOn = false;
    face_.playersEnabled = false;
    face_.players = "1";
    face_.name.clear();
    sOTO.qInstPopulated = true;
    // The instrument is already in the model, so closing the sheet from here on takes nothing
    // back.
    face_.cancelTitle = "Done";
    view_.showFace();
    if (inA.inDelegate)
        inA.inDelegate->refreshSsnHdrs();
    // The sheet stays open after an add, so the button update is sent here; an edit leaves it to
    // viewWillDisappear.
    inA.tellChangeBttn();
    view_.focusName();
    return Outcome::Added;
}

} // namespace tavrine
