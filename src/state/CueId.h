#pragma once
// Cue IDs: reel + separator + number part, as in "1M05", "2M01A", "M07".
//
//   reel        the hour of the picture reel, before the separator; may be empty
//   separator   "M" when the ID holds an "M" anywhere, else "m"; an ID with neither is malformed
//   number part one or two digits, then an optional suffix (normally a letter for a cue slipped in)
//   cue number  the value of the number part's leading digits
//   first form  the first cue's reel and separator, which later IDs must follow
//
// The rules work on the cue list `sNA.spNtArray` and keep their state in `tcFrmt` (separator last
// read, the first cue's form, two-digit numbers). They are total: a malformed ID has an empty reel and
// no number, and every check refuses it. Where the cue editor's row is needed (an edited cue rather
// than a new one), the caller passes it as `editedRow`.

#include "platform/AlertPresenter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrine::cueid {

// Tells the user the ID is malformed (the caller then resets the field).
void qIdFrmtAlert();
// Asks about an ID that does not fit its neighbours: true for "Try Different ID".
bool oddQIdAlert();
// That question; "Try Different ID" is its cancelling button, so Escape enters nothing.
Alert oddQIdQuestion();

// The pieces of the ID cut at every separator; empty for an ID with neither "M" nor "m". Records the
// separator found in `tcFrmt.idSeperater`.
std::vector<std::string> splitQId(const std::string& id);
std::string giveMeReel(const std::string& id);
// The cue number; none for a malformed ID or a number part that does not start with a digit. While the
// list is empty or a document is opening, a readable number also decides `tcFrmt.leadingZeros`.
std::optional<int> giveMeQNum(const std::string& id);
std::string giveMeQLetter(const std::string& id);

// The number written as the list writes it: two digits while `tcFrmt.leadingZeros` is on.
std::string qNumText(int number);

// Records `firstId` as the first cue's form (the windows do so when the first ID is known).
void setFirstIdForm(const std::string& firstId);

bool reelMatchesFirstQ(const std::string& id);
bool qNumFrmtOk(const std::string& id);

// Whether the ID fits where a cue with Mx In `atf` stands: no other cue carries it (the following cue
// excepted: the duplicate step offers to push it up), and within its reel its number is not below the
// previous cue's nor above the following cue's. A first cue without a following one needs a reel
// above 0 ("does not include a reel number"). A malformed ID never fits.
bool qIdFitsNeighbours(const std::string& id, int64_t atf, bool isNew, size_t editedRow = 0);

// The ID proposed for a new cue with Mx In `atf`: one above the cue before it, or the first number of
// the first cue's reel when no cue comes before it. Empty while the list is empty.
std::string giveMeNewQId(int64_t atf, bool isNew);

// The check a window runs when the user leaves a cue ID field; shows `qIdFrmtAlert` on refusal.
// An empty field is accepted when the list is not empty (the window proposes or restores an ID).
enum class QIdField { CueInfo, CueEditor };
bool checkQIdField(const std::string& id, QIdField field);

// Internal helpers shared with the renumbering steps.
namespace detail {
struct ParsedId {
    bool wellFormed = false; // holds a separator
    std::string reel;
    std::string separator;
    std::string numberPart; // piece 1
};
ParsedId parse(const std::string& id);
const std::string& idAt(size_t row);
int64_t atfAt(size_t row);
size_t rowCount();
// Rewrites row's ID to reel + its own separator + number + its own suffix.
void rewriteId(size_t row, const std::string& reel, int number);
// The first row whose Mx In is at or after `atf`, or the row count.
size_t firstRowAtOrAfter(int64_t atf);
} // namespace detail

} // namespace tavrine::cueid
