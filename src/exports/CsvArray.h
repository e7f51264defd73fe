#pragma once
// The Super Cue List and the note-item catalogue.
//
// Super Cue List: one wide table of every cue: seven fixed columns of cue data, one status column per
// cue-based task, one column per note item; with tasks, a blank row, a to-do row and a done row follow
// the cues, naming the team and totalling, per task, the music of the cues still to do and done. It is
// kept as neutral styled cells for the window and written as CSV from the same rows.
//
// Note items: named fields every cue carries at the head of its note:
//     label "→ " value "\r"   (one line per item, in column order)
//     "***"                   (the divider, present whenever the document has note items)
//     "\r" free note          (may be empty)
// The cues' notes are the truth; the catalogue reads the item names from the first cue's note and makes
// every change across all notes at once. Whether notes carry an item block at all is the catalogue's
// state (`sOTO.hasNoteItems`), never a guess from the text: a free note may itself contain "***" or an
// arrow. Values are looked up per cue by label, so a note that lacks an item shows an empty cell
// instead of another item's value.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AttributedString.h"
#include "platform/CsvWriter.h"
#include "platform/ExportFiles.h"
#include "platform/ProgramWide.h"

namespace tavrine {

// The reserved note item that holds the name of each cue's live timing-notes version.
inline const std::string tnVersionItemName = "TN Version";

// The fixed columns of the Super Cue List.
namespace sclcol {
inline constexpr size_t CueId = 0;
inline constexpr size_t Title = 1;
inline constexpr size_t StartTc = 2;
inline constexpr size_t EndTc = 3;
inline constexpr size_t Duration = 4;
inline constexpr size_t CueType = 5;
inline constexpr size_t Usage = 6;
inline constexpr size_t FixedCount = 7; // status columns start here, then the note items
} // namespace sclcol

// Cells of the to-do and done rows before the per-task totals.
namespace scltot {
inline constexpr size_t MemberLabel = 1;   // to-do row: "team (n):"
inline constexpr size_t FirstMember = 2;   // four member names from here
inline constexpr size_t TotalsLabel = 6;   // "  due:" / "done:"
inline constexpr size_t MembersPerRow = 4; // members 1-4 in the to-do row, 5-8 in the done row
inline constexpr size_t MaxMembers = 8;
} // namespace scltot

// The member label is drawn 12 points in from its cell's end; the window sizes its column 12 points
// wider for it.
inline constexpr double sclMemberLabelIndent = 12;

using SclRow = std::vector<AttributedString>;

struct SclCsvOutcome {
    std::string bytes;
    std::optional<ExportProblem> problem;
};

class CsvArray {
public:
    int statusCount = 0;
    int noteItemCount = 0;
    int sclHdrCount = 0;
    std::vector<std::string> statusHdrArray;
    std::vector<std::string> noteHdrArray;
    std::vector<std::string> csvHdrArray;
    std::string cmpltNoteHdrStr;
    std::vector<std::vector<std::string>> allNoteItemsArray; // every cue's item lines split at "→ "
    std::vector<SclRow> sclArray;
    std::vector<SclRow> sclDisplayArray;
    std::vector<int64_t> doneTotFrmsArr;
    std::vector<int64_t> toDoTotFrmsArr;

    // ---- Super Cue List (SuperCueList.cpp) ----
    void loadStatusHdrs();
    std::string giveMeTskStatus(size_t q, size_t t);
    std::vector<std::string> giveMeToDoTots() const;
    std::vector<std::string> giveMeDoneTots() const;
    int giveMeTeamCount() const;
    SclRow makeToDoRow(const std::vector<std::string>& totals) const;
    SclRow makeDoneRow(const std::vector<std::string>& totals) const;
    std::vector<std::string> loadCsvHdrArray();
    void loadSclArray();
    void colorScl();
    void loadSclDisplayArray();
    std::optional<int> sclBlankRow() const;
    // The whole rebuild, in its order: item names, headers (totals back to 0), item values, cue rows,
    // display rows. Without cues the table is emptied, never left with another document's rows.
    void rebuildScl();

    // ---- note-item catalogue (NoteItemCatalogue.cpp) ----
    static const std::string itemSprtr; // "→ "
    static const std::string noteDvdr;  // "***"
    std::vector<std::string> noteItemLines(const std::string& note) const;
    std::vector<std::string> giveMeNoteHdrs() const;
    std::optional<std::string> noteItemNameError(const std::string& name) const;
    static std::optional<std::string> noteItemValueError(const std::string& value);
    bool hasTnVersionItem() const;
    bool setNoteItemValue(int q, const std::string& label, const std::string& value);
    bool syncTnVersionItem(int q);
    void addNoteItemName(const std::string& name);
    void addItemToAllNotes(const std::string& line);
    std::vector<std::string> loadNoteHdrs(const std::string& note);
    static std::string blankNoteItems(const std::vector<std::string>& labels);
    void loadAllNoteItems();
    void deleteNoteItem(int position);
    // Whether moveNoteItem(from, to) would move an item: both positions name items and cues exist.
    bool canMoveNoteItem(int from, int to) const;
    bool moveNoteItem(int from, int to);
    // The value of item `label` in cue q's note, nullopt when that note has no such item.
    std::optional<std::string> noteItemValue(size_t q, const std::string& label) const;

    // ---- Super Cue List CSV (SuperCueListCsv.cpp) ----
    std::vector<CsvRow> makeSclCsvRows() const;
    SclCsvOutcome sclCsv() const;
    // Writes the table as last built to `path` (its name settled with withExportExtension).
    std::optional<ExportProblem> exportSclCsv(const std::string& path) const;
    // The Super Cue List window's export: asks for a file and writes the table as last built there.
    void makeSclCsv() const;

private:
    std::vector<std::vector<std::pair<std::string, std::string>>> cueItems_; // per cue: (label, value)
};

TAVRINE_PROGRAM_WIDE(CsvArray, csvA);

// Has the timing-notes store keep every cue's "TN Version" item in step through csvA. Done once at
// start-up; tests that install services of their own call it again afterwards.
void installCsvArrayServices();
inline const bool csvArrayServicesInstalled_ = (installCsvArrayServices(), true);

} // namespace tavrine
