#pragma once
// The cue list of the open document: one CueRow per music cue, kept in Mx In order, with the two styled
// grids the windows show (spotting notes: 5 lines of 4 cells per cue; master cue list: 1 line of 5
// cells per cue) and the cue counts and total lengths per music type.
//
//   Atf        absolute frame count from 00:00:00:00 at the document's frame rate; rows hold it "%.7d"
//   Mx In/Out  the frames at which a cue's music starts and ends
//   sync point an optional picture hit inside the cue ("anchor")

#include "platform/AttributedString.h"
#include "platform/ProgramWide.h"
#include "state/CueRow.h"
#include "state/SnVcStuff.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrine {

using StyledLine = std::vector<AttributedString>;
using StyledGrid = std::vector<StyledLine>;

// Lines and cells of one cue in the spotting-notes grid.
namespace snGrid {
inline constexpr size_t HeadingLine = 0;   // cue ID, -, length, title
inline constexpr size_t MxInLine = 1;      // "in:", timecode, -, In description
inline constexpr size_t SyncLine = 2;      // anchor, timecode, time from Mx In, sync description
inline constexpr size_t MxOutLine = 3;     // "out:", timecode, -, Out description
inline constexpr size_t UsageNoteLine = 4; // -, usage, -, note
inline constexpr size_t LinesPerCue = 5;
inline constexpr size_t CellsPerLine = 4;
} // namespace snGrid

// Cells of one cue's line in the master cue list grid.
namespace mqlGrid {
inline constexpr size_t CueId = 0;
inline constexpr size_t Title = 1;
inline constexpr size_t MxInTc = 2;
inline constexpr size_t Usage = 3;
inline constexpr size_t Length = 4;
inline constexpr size_t CellsPerLine = 5;
} // namespace mqlGrid

class SpottingNotesArrays {
public:
    // The spotting-notes window; it sets itself here and clears the pointer when it goes away.
    SnVcStuff* snDelegate = nullptr;

    // Working values of buildCueArray, one per derived cell of the row.
    std::string inTfStr;
    std::string outTfStr;
    std::string spTfStr;
    std::string backToSmpteIn;
    std::string backToSmpteOut;
    std::string backToSmpteSp;
    std::string spRelT;
    std::string outRelT;
    std::string strHasSp;
    std::string strHasTn;

    CueRow cueArray;                      // the row last built by buildCueArray
    std::vector<CueRow> spNtArray;        // every cue, in Mx In order
    std::vector<CueRow> preEditSpNtArray; // the rows before a timing-notes event is entered

    size_t newCount = 0;     // lines of snDsplyArray: 5 per cue
    StyledGrid snDsplyArray; // spotting-notes grid
    StyledGrid mqlArray;     // master cue list grid

    // Cues and total frames (Mx Out - Mx In) per music type, and the totals as "h:mm:ss".
    int mUcQs = 0, mUtQs = 0, mScQs = 0, mStQs = 0;
    int64_t mCuTotFrms = 0, mTuTotFrms = 0, mCsTotFrms = 0, mTsTotFrms = 0;
    std::string totCuStr, totTuStr, totCsStr, totTsStr;

    std::string tnCountStr; // working value of buildCueArray
    AttributedString noS;   // the blank grid cell

    static inline const std::string qIn = "in:   \u00A0";
    static inline const std::string qOut = "out:   \u00A0";
    static inline const std::string anchr = "\u2693\uFE0E";

    // Undo steps that skip the spotting-notes window's extra steps (closing per-cue windows, passing
    // the change to tasks and sessions).
    static inline const std::array<const char*, 15> exmptXtraUnds = {
        "Production Info",   "Workprint Info",     "Composer Info",    "Editor Info",
        "Add Note Item",     "Add TN Versions",    "Remove Note Item", "Move Note Item",
        "Add Movie",         "Change Movie Start", "Remove Movie",     "Set Movie PreRoll",
        "Set Frame Address", "Set Program Start",  "Change Frame Rate"};
    // Undo steps that also exchange the timing notes with their pre-edit copy.
    static inline const std::array<const char*, 5> tnSnapshotUnds = {
        "Add Cue", "Delete Cue", "Edit Cue", "Change Movie Start", "Set Frame Address"};
    static bool isExmptXtraUnd(const std::string& undoName);
    static bool isTnSnapshotUnd(const std::string& undoName);

    // Builds one cue's row into `cueArray` from its values; nothing is validated here. Without a sync
    // point its frame text is "0" and its timecode and time texts are empty.
    void buildCueArray(int64_t mxInAtf, int64_t mxOutAtf, const std::string& cueId, const std::string& title,
                       const std::string& inDescription, const std::string& outDescription,
                       const std::string& note, const std::string& usage, int64_t spAtf,
                       const std::string& spDescription, bool hasSp, const std::string& mxType,
                       int eventCount);

    // Appends a cue and sorts.
    void addCueRow(CueRow row);

    // Brings the Mx Out and (with a sync point) sync frame texts of rows read from a file back to
    // seven digits. A text that is not a whole number is left as it is.
    void padTfStrs();

    // Stores `rows` sorted by Mx In (stable), has the timing notes follow the new order, rebuilds both
    // grids, the tallies and `sOTO.fileArray`, and has the spotting-notes window reload. Returns the
    // order: the cue now at k was at order[k] of `rows`, so a caller can follow a cue through the sort.
    std::vector<size_t> sortSpNtArray(std::vector<CueRow> rows);

    // Sizes both grids for the current rows with every cell blank.
    void sizeGrids();
    // Fill the grids from `spNtArray` (SpottingNotesGrids.cpp); the spotting-notes builder also stores
    // the tallies. A grid not sized for the rows is sized first.
    void loadSnDsplyArray();
    void loadMqlArray();

private:
    void fillSnLines(size_t i);
};

TAVRINE_PROGRAM_WIDE(SpottingNotesArrays, sNA);

// Mx In frames of a row for ordering; a row without a readable count sorts before every other.
int64_t cueRowMxIn(const CueRow& row);

// A row's cell, or the empty text when a row read from a file is short of it.
const std::string& cueCell(const CueRow& row, size_t index);

} // namespace tavrine
