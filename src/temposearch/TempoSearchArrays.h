#pragma once
// The tempo search: for a cue's checked hits, 201 candidate tempos around an ideal tempo are laid as
// beat grids from the search start, each scored by how many hits land within the leeway of a grid beat,
// ranked twice (most hits, least error), and a chosen candidate becomes the cue's timing notes.
//
//   candidate   one of the 201 tempos, ascending, entry 100 the ideal tempo rounded to 1/100
//   grid beat   a beat number of the grid (whole beats, plus halves or thirds by the grid type)
//   grid frame  where a grid beat falls: the grid start plus its seconds at the candidate's tempo in
//               frames; seconds are rounded to 1/100 before they become frames
//   hit         a checked event (hit cell "1") inside the searched stretch; row 0 is never scored
//   leeway      frames a grid beat may lie before (early) or after (late) a hit and still land it; one
//               frame beyond either end is a near hit
//   offset      frames by which the grid's start is moved from the cue's first event; the hits stay
//
// Every search runs inside one command and leaves its rows here; nothing is saved with the document.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/AttributedString.h"
#include "platform/ProgramWide.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine {

class UndoManager;

// What the tempo search asks of the Tempo Search window (set by the window, cleared when it goes).
class TempoSearchStuff {
public:
    virtual ~TempoSearchStuff() = default;
    virtual void tmpSrchClose() = 0;
    // Reload the most-hits, least-error and result tables, in that order.
    virtual void loadTmpSrchData() = 0;
    virtual void updateOfstPups() = 0;
    virtual void setEnterRsltEnabled(bool enabled) = 0;
    virtual void clearSrchRslts() = 0;
};

// One grid beat of a candidate: its frame after the grid's first beat, and its seconds from the first
// beat as the whole hundredths they are rounded to. A grid of at most `maxGridBts` beats at 10 BPM or
// more lasts at most 600,000 s, so both stay far inside 32 bits.
struct GridBeat {
    int32_t frames = 0;
    int32_t hundredths = 0;
    bool operator==(const GridBeat&) const = default;
};

// One candidate tempo's grid. Frames are kept after the grid's first beat, so the same table serves
// every start offset: a grid frame is the start plus `frames`. They never decrease along the grid,
// which is what lets the scoring find each hit's deciding grid beat by binary search.
struct TmpoBtFrmRow {
    double tempo = 0;
    std::vector<GridBeat> beats;
    bool operator==(const TmpoBtFrmRow&) const = default;
};

// A hit or near hit that a candidate's grid landed: the index of the event in the scored rows.
struct SrchMarker {
    size_t index = 0;
    bool near = false;
    bool operator==(const SrchMarker&) const = default;
};

// One candidate's score in one pass. `checkedCount` is the pass's own number of checked hits in range,
// so that each row's misses are its own even when rows of several passes are merged.
struct SrchScoreRow {
    double tempo = 0;
    std::string start; // "0", "b" and the start beat ("b3.0"), or the offset in frames ("-2")
    int64_t hits = 0;
    int64_t near = 0;
    double score = 0; // hits + near / 2
    double error = 0; // seconds, always exactly what its two-decimal text says
    std::vector<SrchMarker> markers;
    int64_t checkedCount = 0;

    int64_t misses() const { return checkedCount - hits - near; }
    // The row as texts: tempo, start, hits, near, score, error ("%.2f"), then "i|H" / "i|n" per marker.
    std::vector<std::string> texts() const;
    bool operator==(const SrchScoreRow&) const = default;
};

// Cells of a score row's texts and of a best-of display row.
namespace srch {
inline constexpr size_t Tempo = 0;
inline constexpr size_t Start = 1;
inline constexpr size_t Hits = 2;
inline constexpr size_t Near = 3;
inline constexpr size_t Score = 4;  // score rows
inline constexpr size_t Misses = 4; // display rows
inline constexpr size_t Error = 5;
inline constexpr size_t FirstMarker = 6;
inline constexpr size_t DisplayCellCount = 6;
} // namespace srch

using SrchDsplyRow = std::vector<std::string>;
using SrDsplyRow = std::vector<AttributedString>;

// Cells of a result-table row.
namespace srd {
inline constexpr size_t Timecode = 0;
inline constexpr size_t RelTime = 1;
inline constexpr size_t PicEdit = 2;
inline constexpr size_t Description = 3;
inline constexpr size_t Beat = 4;
inline constexpr size_t Meter = 5;
inline constexpr size_t Tempo = 6;
inline constexpr size_t Hit = 7;
inline constexpr size_t CellCount = 8;
} // namespace srd

// Hit cells of result rows: the two codes that mark how the chosen grid met a checked hit. Entering
// the result turns them back into "1".
namespace srhit {
inline const std::string Landed = "3";
inline const std::string NearlyLanded = "4";
} // namespace srhit

// The settings of one search as the window reads them from its controls.
struct TempoSearchSettings {
    std::string idealTempoText;
    int gridType = 0;
    int64_t leewayEarly = 0;
    int64_t leewayLate = 0;
    int64_t ofstEarly = 0; // 0 or negative
    int64_t ofstLate = 0;  // 0 or positive
};

class TempoSearchArrays {
public:
    static constexpr int candidateCount = 201;
    static constexpr size_t bestCount = 20;
    static constexpr double slowestIdealTempo = 10;
    static constexpr double fastestIdealTempo = 400;
    // Grids beyond this many beats (a stretch of hours at a fast tempo) would take more memory than a
    // search is worth; such a search is refused.
    static constexpr int64_t maxGridBts = 100000;

    TempoSearchStuff* tmpSrchDlgt = nullptr;
    bool tempoSearchVisible = false;
    double idealTempo = 0;
    double fastestTempo = 0;
    double tempoSpacing = 0;
    std::vector<double> srchTmposArr;
    int64_t myFrms = 0;
    int64_t qStartFrms = 0;
    int64_t frmSrchStart = 0;
    int64_t frmSrchEnd = 0;
    int64_t qEndFrms = 0;
    double srchStrtBt = 0;
    double lastSrchdBt = 0;
    int gridType = 0;
    std::vector<double> btSrchArray;
    bool limitSearch = false;
    std::vector<TmpoBtFrmRow> tmpoBtFrmArray;
    int q = 0;
    int64_t srchdCount = 0;
    int64_t leewayEarly = 0;
    int64_t leewayLate = 0;
    int64_t ofstEarly = 0;
    int64_t ofstLate = 0;
    std::vector<SrchScoreRow> srchScoresArray;
    std::vector<SrchScoreRow> bestMostHitsArr;
    std::vector<SrchScoreRow> bestLeastErrArr;
    bool allowStartOfst = true;
    int64_t gridBts = 0;
    std::vector<std::string> earlyOfstArray;
    std::vector<std::string> lateOfstArray;
    std::vector<std::string> earlyLateOfstArr;
    std::vector<std::vector<TnEventRow>> ofstTnArraysArray;
    std::vector<SrchScoreRow> mostHitsArraysArray;
    std::vector<SrchScoreRow> leastErrArraysArray;
    bool ofstSearching = false;
    std::vector<SrchDsplyRow> mostHitsDsplyArray;
    std::vector<SrchDsplyRow> leastErrDsplyArray;
    std::vector<std::string> slctdVersion; // the texts of the score row the user selected
    std::vector<SrDsplyRow> srDsplyArray;
    int64_t savedLeewayEarly = 0;
    int64_t savedLeewayLate = 0;

    // ---- checks asked before the window opens ----
    int64_t giveMeChkdHitCount(int cue, int64_t firstFrame, int64_t lastFrame) const;
    bool tmpoSrchAllowed(int cue, bool wholeCue, std::optional<double> startBeat, bool mEvent) const;
    bool ofstSrchAllowed(int cue, bool wholeCue, bool firstEvent) const;
    void clearTmpSrchArrays();

    // ---- grid set-up ----
    double giveMeTempoSpacing() const;
    std::vector<double> makeSrchTmposArr();
    double giveMeLastSrchdBt(int64_t frames);
    std::vector<double> makeBtSrchArray();
    void makeTmpoBtFrmArray();
    std::vector<std::string> makeEarlyOfstArray();
    std::vector<std::string> makeLateOfstArray();
    // Seconds from the grid's first beat to grid beat j at candidate t, rounded to 1/100 (from the table).
    double gridSeconds(size_t t, size_t j) const {
        return static_cast<double>(tmpoBtFrmArray[t].beats[j].hundredths) / 100.0;
    }
    // Candidate t's row as texts: tempo, then beat, seconds and "%.7d" frame of every grid beat.
    std::vector<std::string> tmpoBtFrmTexts(size_t t) const;

    // ---- scoring and ranking ----
    void scoreSrchTmpos(int index, const std::vector<std::vector<TnEventRow>>& lists);
    void rankSrchScores();
    static bool mostHitsBefore(const SrchScoreRow& a, const SrchScoreRow& b);
    static bool leastErrBefore(const SrchScoreRow& a, const SrchScoreRow& b);

    // ---- search run ----
    void makeOfstTnArrays(int cue);
    void searchOfsts();
    void runTempoSearch();
    // The model's share of the Search button: takes the settings, refuses a search that cannot run
    // (the refusal text for the user), else builds the grid, runs the search and the best-of rows.
    std::string searchTempos(const TempoSearchSettings& settings);
    // Empty when the text is an ideal tempo the search accepts, else the refusal.
    static std::string idealTempoRefusal(const std::string& text);

    // ---- best-of tables ----
    void makeBestDsplyArrays();
    double giveMeSlctdStartBt() const;

    // ---- the selected result ----
    // Stores row `row` of the most-hits (or least-error) list as the selection and builds the result
    // rows and table; false, with nothing changed, for a row outside the list.
    bool slctSrchRslt(bool mostHits, int row);
    void giveMeSlctSrchRsltArray();
    void makeSrDsplyArray();
    static std::string giveMePicEdtText(int64_t type);
    // Writes the result into cue `q` and registers the undo step "Enter Search Result" on `undo` (when
    // given). Returns the refusal text when there is nothing to enter, or when the entry would move or
    // change a locked event (`entryLocked` then, and nothing changed), else empty.
    std::string enterSrchRslt(UndoManager* undo);
    bool entryLocked = false;

private:
    // One scoring pass: the rows it scores, the start text of its score rows and where its grid starts.
    struct PassPlan {
        const std::vector<TnEventRow>* rows;
        std::string start;
        int64_t gridStart;
    };
    struct PassScores {
        std::vector<SrchScoreRow> rows;
        int64_t checkedCount = 0;
    };
    static double spacingFor(double ideal);
    static std::vector<double> candidatesFor(double ideal, double spacing);
    std::vector<PassScores> scorePasses(const std::vector<PassPlan>& passes, int64_t firstHitFrame) const;
    bool offsetAllowed(int cue, int64_t offset) const;
    std::string searchRefusal(double ideal, int type) const;

    int64_t baseSrchStart_ = 0; // the start of the base pass; offset passes score the hits from here
};

TAVRINE_PROGRAM_WIDE(TempoSearchArrays, tSA);

} // namespace tavrine
