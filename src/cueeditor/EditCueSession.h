#pragma once
// What the Edit Cue window shows and does, without a window: the texts of its fields, which entries are
// accepted, which timings changed, the chosen conform scope, the sync box, the cue-ID editing mode, and
// the commands the window's controls send (load, commit a timecode, the sync box, the cue ID, a scope,
// an address from the movie, Enter). The window draws `view()` and forwards its controls' actions.
//
// Enter commits one cue edit as one undo step: every question and every check is made first, and only
// an edit that will go through registers the step and changes the stores.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cueeditor/CnfrmScopes.h"
#include "platform/NotificationCenter.h"
#include "state/CueRow.h"
#include "state/TimecodeNumberFormatter.h"

namespace tavrine {

enum class TcField { In = 1, Sp = 2, Out = 3 };

// The movie window's current frame address, when a movie is open. Without one there is nothing to take.
class MovieFrameSource {
public:
    virtual ~MovieFrameSource() = default;
    virtual std::optional<std::string> frameAddress() const { return std::nullopt; }
};

// The window a session belongs to, set when its view loads and held until the session ends.
class EditCueStuff {
public:
    virtual ~EditCueStuff() = default;
    // Another cue window came up, the cue editors were asked to close, or the document is closing.
    virtual void closeEditCueWnd() = 0;
    // The session changed without a control of the window (an address from the movie): redraw.
    virtual void showSession() = 0;
};

enum class EditFocus { None, CueId, InTc, SpTc, OutTc, InDescription, SpDescription, OutDescription };

// The state of every control of the window.
struct EditCueView {
    std::string cueId, title, inTc, spTc, outTc, inDescription, spDescription, outDescription, note, usage;
    bool source = false, tracked = false, spBox = false;
    bool cueIdEnabled = false;
    bool timingsEnabled = true;  // Mx In and Mx Out fields, the sync box, In and Out descriptions
    bool spFieldEnabled = false; // sync timecode field
    bool spDescriptionEditable = false;
    bool enterEnabled = false;
    int scope = 0;
    cnfrm::EnabledScopes scopesEnabled{};
    cnfrm::Indicators marks;
    EditFocus focus = EditFocus::None;
    // Counts the session's requests to move the focus: the window moves it when this changes, and
    // otherwise leaves it where the user put it.
    int focusRequest = 0;
    std::string subtitle; // the cue ID, for the window's title
};

// How Enter ended.
enum class EnterResult { Committed, Cancelled, BadTiming, TryDifferentId, Refused };

class EditCueSession {
public:
    // The window's view loaded: from now on the window closes on "closeExQInfo", "closeCueEditors",
    // "closeExTn" and "closingFile", and takes the movie's frame addresses ("doISOadrs").
    void viewDidLoad(EditCueStuff& window);
    // About to appear: the cue info window closes and the Timing Notes window hides ("closeExEditQ").
    void viewWillAppear();
    // On screen or gone: `sOTO.editQVisible` follows, and the movie window hears of it.
    void viewDidAppear();
    void viewDidDisappear();

    // Loads cue `row` of the cue list; false (nothing loaded) for a row outside the list.
    bool load(int row);
    // The window closes: the one-shot flags of an unfinished edit go with it.
    void close();
    bool loaded() const { return row_ >= 0; }
    int row() const { return row_; }

    void setText(TcField field, const std::string& text); // typed, not yet committed
    void beginTcEditing(TcField field);                   // typing began: Enter waits for the commit
    // The field's check: false when it refused the text (the field shows the stored timecode again).
    bool commitTc(TcField field);
    void setSpBox(bool on);
    void beginCueId();
    // Takes the typed ID; false (the field shows the old ID again) when it was refused, or when no ID
    // is being edited.
    bool commitCueId(const std::string& id);
    void chooseScope(int scope);
    // Puts the movie's frame address into `field` as if typed and committed; false without a movie.
    bool takeMovieAddress(TcField field, const MovieFrameSource& movie);
    // The address the movie window handed over (`sOTO.tempISOadrs`) for the field `sOTO.whichOfISO`
    // names (1 Mx In, 2 sync point, 3 Mx Out); false for any other field or when the field is locked.
    bool enterISOAdrs();

    // The texts, usage and music type that Enter commits as they are.
    void setTitle(const std::string& s) { title_ = s; }
    void setDescription(TcField field, const std::string& s);
    void setNote(const std::string& s) { note_ = s; }
    void setUsage(const std::string& s) { usage_ = s; }
    void setSource(bool on) { source_ = on; }
    void setTracked(bool on) { tracked_ = on; }

    // One rule for the Enter button, wherever it is asked.
    bool enterEnabled() const;
    EnterResult enter();
    EditCueView view() const;

private:
    struct Timings {
        int64_t in = 0, sp = 0, out = 0;
    };
    std::string& textOf(TcField field);
    std::string origOf(TcField field) const;
    bool& okOf(TcField field);
    void restoreTimingFields();
    void resetScope();
    void resetOneShots();
    void refreshMarks();
    std::optional<int64_t> framesOf(const std::string& tc) const;
    std::optional<Timings> verifiedTimings() const;
    bool timingOrderOk();
    bool tnFitsTimings(int64_t in, int64_t out) const;
    std::optional<std::vector<CueRow>> computeRows(const Timings& typed);
    void commitTimingNotes(int q);
    bool askCueIdSense(int64_t newIn);
    std::string mxTypeText() const;
    void finishCueId(int q);
    void badTiming(bool syncToo);
    void focusOn(EditFocus focus) {
        focus_ = focus;
        ++focusRequests_;
    }

    int row_ = -1;
    CueRow loadedRow_;
    std::string cueId_, title_, inTc_, spTc_, outTc_, inDesc_, spDesc_, outDesc_, note_, usage_;
    std::string origIn_, origSp_, origOut_;
    std::string oldQId_;
    bool source_ = false, tracked_ = false, spBox_ = false, hadSp_ = false;
    bool inOk_ = true, spOk_ = true, outOk_ = true, qIdOk_ = true;
    bool editing_ = false; // a timecode field is being typed in
    bool qIdEditing_ = false;
    bool timingsLocked_ = false; // the cue ID was opened: timings stay locked while the window is open
    int scope_ = 0;
    cnfrm::EnabledScopes scopesEnabled_{};
    cnfrm::Indicators marks_;
    EditFocus focus_ = EditFocus::None;
    int focusRequests_ = 0;
    EditCueStuff* window_ = nullptr;
    std::vector<ObserverToken> observers_;
    const TimecodeNumberFormatter tcFormatter_ = makeTcFormatter(); // the timecode fields' formatter
};

} // namespace tavrine
