#pragma once
// The edit-sequence table's hands: one cue in a document of its own, shown in a Timing Notes window, its
// event sheet, its timeline and a tempo search, each driven as a user's action drives it, and every edit
// judged through the cue's exported file (EditSequenceJudge.h) as soon as it is done.
//
// An edit is written as text, `kind:arg:arg`, so that a sequence prints and runs again as it ran:
//   m:S:E:T   Smooth Tempo Region… from the menu      d:S:E:T   the Alt drag onto the hit where m lands
//   am:B:T    Add Event, an M event (T may be empty)   at:F      Add Event, a T event at frame F
//   et:B:T    Edit Event, the tempo of the M at B      mt:K:F    Edit Event, the T event "hit K" to frame F
//   de:B      Edit Event, the description of the M at B
//   del:B     Delete, the event at beat B              lock:B    the timeline's tempo lock at beat B
//   rr:B      Remove Sloped Tempo Region at B          ls:B ms:B Less/More Slope of the region at B
//   cd:S:B:T  the region selected at S, its curve dragged at beat B to T BPM
//   bd:S:E:H:L beat drag of S-E onto the T event at beat H, leeway tag L (0: no leeway; 85-90)
//   ad:S:E:H  the Alt drag of S-E onto the T event at beat H
//   ft:B:E[:K] Find Tempo, the M at B and the T after it (or "hit K"), end beat E
//   ts:I      Tempo Search over the cue at ideal tempo I, the first most-hits result entered
//   bm:B      Add Beat Marker at B                     u r       Undo, Redo
//   pu:P      Add Pickup Bar…, P typed                 rp        Remove Pickup Bar
//   mc:B:M:N  Add Event, an M event at B with the meter M for N bars
//
// A cue's head writes its user's M events `BEAT:TEMPO[:METER[:L]]`, the L locking the tempo through the
// timeline's lock, as a user does after adding the event.
#include <functional>
#include <memory>
#include <sstream>

#include "support/TextPieces.h"
#include "temposearch/TempoSearchViewController.h"
#include "timeline/TnLayoutHost.h"
#include "timingnotes/SettledCue.h"
#include "timingwindows/EditSequenceJudge.h"
#include "timingwindows/TnInfoTestSupport.h"

namespace tavrine::editseq {

struct Face : timeline::TnLayoutFace {
    int beeps = 0;
    bool hasWindow() const override { return true; }
    void beep() override { ++beeps; }
};

struct SearchView : TempoSearchView {
    UndoManager* undo = nullptr;
    std::function<void()> onClose;
    bool hasWindow() const override { return true; }
    void controlsChanged() override {}
    void reloadTable(TsTable) override {}
    void setTitle(const std::string&) override {}
    void closeWindow() override {
        if (onClose)
            onClose();
    }
    void saveFrame() override {}
    UndoManager* undoManager() override { return undo; }
};

using testtext::split;
using testtext::words;

inline double num(const std::string& text) {
    return text::parseDouble(text).value_or(0.0);
}

// What the table counts of one kind of edit: `faulty` edits brought a fault the rows did not show before,
// and `faultsByCheck` counts those faults.
struct KindFigures {
    int committed = 0, refused = 0, notOffered = 0, worsened = 0, faulty = 0;
    double worst = 0;
    std::map<int, int> faultsByCheck;
};

struct StepFault {
    std::string step; // the edit's text and its place in the sequence
    Fault fault;
    bool brought = true; // not shown by the rows before this edit
};

// The edit kind a text names, for the figures.
std::string kindOf(const std::string& op);

class EditSequenceTest : public tnwtest::TnInfoTest {
protected:
    void TearDown() override {
        closeAll();
        TnInfoTest::TearDown();
    }

public:
    // ---- the cue ----
    void closeAll() {
        search.reset();
        sheet.reset();
        host.reset();
    }
    // A cue as `CODE MXIN TEMPO METER [dotted] [BEAT:TEMPO ...] | HITS` writes it, in a document of its
    // own: Mx In and the T events settled, then the user's M events added through the event sheet.
    bool startCue(const std::string& head, const std::string& hits);
    TnEventList& rows() { return tNA.qsEvntsArraysArray[0]; }
    // The rows the Timing Notes window shows: the pickup row, when there is one, first.
    TnEventList shownRows() const;
    const TnEventList& rows() const { return tNA.qsEvntsArraysArray[0]; }
    std::optional<size_t> rowAtBeat(double beat, const char* type) {
        for (size_t k = 0; k < rows().size(); ++k)
            if (rows()[k][tn::Type] == type &&
                std::fabs(tmap::beatOf(rows()[k]).value_or(-1e9) - beat) < 0.005)
                return k;
        return std::nullopt;
    }
    std::optional<size_t> rowNamed(const std::string& description) {
        for (size_t k = 0; k < rows().size(); ++k)
            if (rows()[k][tn::Description] == description)
                return k;
        return std::nullopt;
    }
    // The T event nearest `beat`, within a twentieth of a beat.
    std::optional<size_t> nearestT(double beat) {
        std::optional<size_t> best;
        double distance = 0.05;
        for (size_t k = 0; k < rows().size(); ++k)
            if (const auto b = tmap::isT(rows()[k]) ? tmap::beatOf(rows()[k]) : std::nullopt;
                b && std::fabs(*b - beat) < distance) {
                distance = std::fabs(*b - beat);
                best = k;
            }
        return best;
    }
    double factor() const { return dotted ? 1.5 : 1.0; }
    // A whole sequence, `HEAD | HITS | EDITS`; false when the text is no sequence.
    bool runSequence(const std::string& text);

    // ---- the edits ----
    // One edit by its text; false when no window offers it on this cue (nothing to judge then).
    bool perform(const std::string& op);
    bool sheetEnter(std::vector<int> selection, const std::function<void()>& fill);
    bool type(size_t control, const std::string& text, bool needed = true);
    bool blocked = false; // a field the edit needs is disabled: the sheet is cancelled
    bool timelineReady();
    bool dragOnto(double start, double end, size_t target, bool smooth, int leewayTag);
    bool regionAt(double beat);
    bool dragRegion(double start, double end, double tempo);
    std::optional<int64_t> regionLanding(double start, double end, double tempo);
    std::optional<size_t> tEventAt(int64_t frame) const;
    bool tempoSearch(const std::string& ideal);
    bool addPickupBar(const std::string& typed);
    std::optional<size_t> findTempoEnd(std::optional<size_t> m, const std::string& hit);
    // The Timing Notes window's row of a cue row: the pickup row stands first.
    int viewRow(size_t k) const { return static_cast<int>(k) + (tNA.pickupEvents.count(0) ? 1 : 0); }

    // ---- judging ----
    // Runs `op` and judges it; the faults go to `faults`, the figures to `figures`.
    void step(const std::string& op, const std::string& where);
    void judgeUndoRedo(bool undo, const TnEventList& before, const std::string& where);
    void countCue();
    std::map<std::string, int> editsOn; // edits by what their cue held: rate, pickup bar, lock, meters
    // What `op` may do to the locked events, asked before it runs.
    LockLeave lockLeave(const std::string& op);
    // Every run of generated beats found by the timeline's commands from a beat inside it.
    std::vector<Fault> judgeRegionsFound();

    bool dotted = false;
    int64_t mxIn = 0;
    std::unique_ptr<timeline::TnLayoutHost> host;
    Face face;
    SearchView searchView;
    std::unique_ptr<TempoSearchViewController> search;
    struct Done {
        TnEventList before, after;
    };
    std::vector<Done> done, undone;
    std::set<std::string> offNow;
    std::set<std::string> unfoundNow; // the spans of generated beats the timeline did not find
    std::set<std::string> faultsNow;  // the faults the last edit left, by check and text
    std::map<std::string, KindFigures> figures;
    std::vector<StepFault> faults;
    std::vector<std::string> ran; // the edits run, as text
    int landings = 0;
};

} // namespace tavrine::editseq
