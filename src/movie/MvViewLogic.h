#pragma once
// The movie window's logic (the Qt-free half of its view controller): loading the movie and learning its
// frame rate, the playhead and frame steps, the cue-address buttons and the context menu's enabling,
// the movie start, frame address, program start and pre-roll, and the cue-up to a selected cue. The Qt
// window shows `controls()` and hands typed text back into it before calling an action.
//
//   movie frame     index of the frame under the player's time, at the movie's own rate `frmRt`
//   absolute frame  `mvStrtTotFr` + movie frame: what the document's timecodes count
//
// Frame arithmetic is in double precision from frame indices: movie frame h is shown by a seek to
// h / `frmRt`, and a time t is frame round-half-away(t * `frmRt`). While the rate is unknown (before it
// loads, or a file without one) nothing that needs a frame happens: steps, cue-ups, address buttons and
// playhead reports wait for it. A movie whose nominal rate differs from the document's is counted in its
// own frames (a pulled-down 23.976 movie in a 24 document, 29.97 in 30); any other mismatch is reported
// once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movie/MovieFindAndOpen.h"
#include "movie/MovieLinks.h"
#include "movie/MoviePlayer.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "state/TimecodeNumberFormatter.h"
#include "timeline/TnLayoutLinks.h"

namespace tavrine {

// The four kinds of address the address button enters, numbered as `sOTO.whichOfISO`.
enum class TcAdrsType { mvStart = 0, mxIn = 1, syncPt = 2, mxOut = 3 };

// Tags of the movie window's menu items, by which they are enabled.
namespace mvtag {
inline constexpr int RemoveMovie = 19;
inline constexpr int ChangeMovieStart = 20;
inline constexpr int SetPreRoll = 21;
inline constexpr int SetFrameAddress = 63;
inline constexpr int SetProgramStart = 64;
inline constexpr int ShowProgramStart = 67;
inline constexpr int HideProgramStart = 72;
// The main menu's "Movie" menu: the same commands from the menu bar, enabled while a movie start exists.
inline constexpr int MenuChangeMovieStart = 46;
inline constexpr int MenuSetPreRoll = 47;
inline constexpr int MenuRemoveMovie = 48;
inline constexpr int MenuSetFrameAddress = 65;
inline constexpr int MenuSetProgramStart = 66;
} // namespace mvtag

struct MvField {
    std::string text;
    std::string placeholder;
    bool enabled = true;
    bool shown = true;
    bool operator==(const MvField&) const = default;
};

struct MvButton {
    std::string title;
    bool enabled = false;
    bool on = false;
    bool operator==(const MvButton&) const = default;
};

enum class MvFocus { None, MovieStart, DefineFrame, PreRoll, Player };

// What the movie window shows. `prgStrtOrFrmTc` is the label of `defineFrFld`; its text is the title.
struct MvControls {
    MvField mvStartFld{"", "00:00:00:00", true, true};
    MvField tmcdFld{"", "", false, true};
    MvField preRollSecsFld{"", "", false, true};
    MvField prgStrtOrFrmTc{"", "", true, false};
    MvField defineFrFld{"", "", true, false};
    MvButton tcAdrsBtn{"TC Address", false, false};
    MvButton mxInBtn{"Mx In", false, false};
    MvButton syncPtBtn{"Anchor", false, false};
    MvButton mxOutBtn{"Mx Out", false, false};
    MvFocus focus = MvFocus::None; // where the keyboard focus goes next; the window clears it
};

// The window around the logic.
class MvView {
public:
    virtual ~MvView() = default;
    virtual void controlsChanged() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual void orderOut() = 0;
    // Brings the window to the front and makes it key.
    virtual void orderFront() = 0;
    // The title follows the workprint text, else the document's name.
    virtual void syncTitle() = 0;
};

// A report of a timecode text and the frame it names.
struct MvFrameText {
    int64_t absFrame = 0;
    std::string timecode;
};

class MvViewLogic : public DoMovieStuff,
                    public MovieLink,
                    public timeline::MovieLink,
                    private MoviePlayerEvents {
public:
    MvViewLogic(MvView& view, MoviePlayer& player);
    ~MvViewLogic() override;
    MvViewLogic(const MvViewLogic&) = delete;
    MvViewLogic& operator=(const MvViewLogic&) = delete;

    MvControls& controls() { return c_; }
    const MvControls& controls() const { return c_; }

    // ---- life of the window ----
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void viewDidDisappear();

    // ---- loading and playing ----
    void showAndLoadMovie() override;
    void mvFrontAndPlay() override;
    void updateMvVc();
    void hidePrgrmStuff();
    void closeMv();
    void resetMvVc();
    bool hasLoadedMovie() const { return loaded_ && !failed_; }
    double frmRt() const { return frmRt_; }

    // ---- playhead and frame steps ----
    std::optional<int64_t> crrntMvFrame() const;
    // Writes the timecode under the playhead into `tmcdFld`; none while no frame is known.
    std::optional<MvFrameText> updateTmcdFld();
    void stepMvFrames(int count);
    // Alt+Left/Right: steps when the keys are Alt alone, the movie window is shown with a movie, and no
    // text field of another window is being edited. True when the key was used.
    bool stepKey(int direction, bool altAlone, bool movieWindowIsKey, bool editingElsewhere);

    // ---- address buttons and menu ----
    bool validateMenuItem(int tag) const;
    void cntxtLoseMv();
    void tcAdrsTypeBtn(int tag);
    void tcAdrsBtnClk();
    void enterTcAdrs(TcAdrsType kind);
    void setWhichOfISO(TcAdrsType kind);
    void qInfoOrEditQOpen();
    void spYesOrNo();
    void chngBttnTitle() override;
    void resetBttnTitle() override;
    void isoBttnsOff();

    // ---- movie start, frame address, program start, pre-roll ----
    void enterNewMvStart();
    void mvStartEnter();
    int64_t mvStrtFldAtf();
    void newStrtTimeForUndo();
    void setFrameAddress();
    void setPrgrmStrt();
    void setFrmAddrsEntry();
    void showProgramStart();
    void setPreRoll();
    void preRollEntry();
    void startPlayHereWithPreRoll(int64_t preRoll) override;

    // ---- MovieLink ----
    double movieFrameRate() const override { return frmRt_; }
    int64_t movieStartFrames() const override { return mvStrtTotFr_; }
    bool seekToAbsFrame(int64_t absFrame) override;
    void setTimecodeText(const std::string& text) override;

    // ---- the timeline's view of the window ----
    // Shown with a movie the player has taken.
    bool visible() const override;
    double frameRate() const override { return frmRt_; }
    int64_t mvStrtTotFr() const override { return mvStrtTotFr_; }
    // Shows movie frame `movieFrame` exactly; with `thenToggle`, `mvFrontAndPlay` follows on the main
    // queue once the seek is over (reached or overtaken by another seek alike).
    void seekToMovieFrame(int64_t movieFrame, bool thenToggle) override;
    void setTimecodeField(const std::string& timecode) override { setTimecodeText(timecode); }

    int selTcAdrsIdx = 0;
    bool mvStrtTcOk = false;

private:
    // MoviePlayerEvents
    void playerLoaded() override;
    void playerFailed(const std::string& reason) override;
    void seekDone() override;
    void stepDone() override;
    void pauseChanged(bool paused) override;
    void timeChanged() override;

    void loadMooVee();
    void reportPlayhead();
    // The player's time for the click track, which follows it while the movie plays.
    void tellClickTrack(bool jumped);
    void postPlayhead(std::optional<int64_t> absFrame);
    bool showMovieFrame(int64_t movieFrame);
    void changed() { view_.controlsChanged(); }
    void armCueButtons();
    void advanceAfter(TcAdrsType kind);

    // Movie start (MvMovieStart.cpp).
    struct StartChange {
        int64_t newStart = 0;
        int64_t previous = 0;
    };
    std::optional<StartChange> acceptMovieStart();
    void refuseStay();
    void applyProgramStartRule(int64_t oldStart, int64_t newStart);
    bool conformPossible(int64_t previous, int64_t newStart) const;
    void conformRefusedAlert() const;
    void registerUndo(const std::string& name);
    bool applyFrameAddress(int64_t entered);
    bool applyProgramStart(int64_t entered, const std::string& text);
    void endDefineEntry();
    void putTmcdIntoDefineField();

    MvView& view_;
    MoviePlayer& player_;
    MvControls c_;
    std::vector<ObserverToken> observers_;
    bool loaded_ = false;  // a file was handed to the player
    bool failed_ = false;  // ... and the player could not play it
    bool playing_ = false; // the player is not paused
    double frmRt_ = 0;
    int64_t mvStrtTotFr_ = 0;
    std::optional<int64_t> lastReported_;
    std::string loadedPath_;
    bool rateMismatchTold_ = false;
    bool toggleAfterSeek_ = false; // an Option-click's seek toggles playback when it is over
    bool closing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The movie-start and frame-address fields read timecodes as the cue windows do.
    const TimecodeNumberFormatter tcFormatter_ = makeTcFormatter();
};

} // namespace tavrine
