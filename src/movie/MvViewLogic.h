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
#include "movie/MvView.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "state/TimecodeNumberFormatter.h"
#include "timeline/TnLayoutLinks.h"

namespace tavrine {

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

    // ---- playhead and frame steps (MvPlayhead.cpp) ----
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
    // The checks of the movie start, frame and pre-roll fields, run whenever a field is left and on
    // Return: false when they refused what the field holds (an alert, or the field filled again, said
    // why). They never move the keyboard.
    bool mvStartEnter();
    int64_t mvStrtFldAtf();
    void newStrtTimeForUndo();
    void setFrameAddress();
    void setPrgrmStrt();
    bool setFrmAddrsEntry();
    void showProgramStart();
    void setPreRoll();
    bool preRollEntry();
    // Return in the pre-roll field once its check took the value: back to the movie.
    void preRollReturned();
    void startPlayHereWithPreRoll(int64_t preRoll) override;
    // Escape in the movie start, frame or pre-roll field while it is open for an entry: the entry is
    // abandoned, nothing is stored, the window is as it was before the entry opened and the keyboard is
    // back on the movie. False when no entry is open.
    bool cancelEntry();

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
    // A file cut off before the length it gives says where it ends.
    void cutOffAlert(double lastFrame);
    void releaseMovie();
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
    // An entry opens: the window as it is now is what its Escape returns to.
    void openEntry();
    bool entryOpen() const;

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
    struct BeforeEntry {
        MvControls controls;
        int whichOfISO = 0;
        int selTcAdrsIdx = 0;
    };
    std::optional<BeforeEntry> beforeEntry_;
    bool toggleAfterSeek_ = false; // an Option-click's seek toggles playback when it is over
    bool closing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The movie-start and frame-address fields read timecodes as the cue windows do.
    const TimecodeNumberFormatter tcFormatter_ = makeTcFormatter();
};

} // namespace tavrine
