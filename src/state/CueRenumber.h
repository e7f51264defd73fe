#pragma once
// Renumbering the cues that follow a cue whose ID was added, changed or deleted, each repair offered
// by an alert: push duplicated numbers up ("Adjust"), move the following cues of the previous reel into
// a new reel ("New Cue IDs"), close a gap after a change, and pull numbers down after a deletion
// ("Subtract 1"). IDs are rewritten in place in the cue list; the rows are not re-sorted here.
// Rows whose ID has no readable reel or number are left as they are.

#include "platform/AlertPresenter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrine::cueid {

enum class GapAlertResult { stay, subtract, cancel };

// The last row carrying exactly `id`, searched from row 0 or from the row after `editedRow`; -1 when
// none. Remembers `id` in `tcFrmt.thisQid` for adjustFollowingQIds.
int findQIdRow(const std::string& id, bool fromStart, size_t editedRow = 0);

// The questions asked when a typed ID meets the numbering of the cues after it; each answers Escape
// with "Stay", which renumbers nothing.
Alert duplicateQIdQuestion();
Alert newReelQuestion();

// "Stay" / "Adjust": true for "Adjust".
bool duplicateQIdAlert();
// Adds 1 to the numbers of `tcFrmt.thisQid`'s reel from `row` on, stopping before the first step of two
// or more between neighbouring numbers (where adding 1 no longer makes a duplicate).
void adjustFollowingQIds(int row);

// "Stay" / "New Cue IDs": true for "New Cue IDs".
bool newReelAlert();
// Whether a cue follows the one with Mx In `atf` and its reel differs from `id`'s.
bool reelDiffersFromNextQ(const std::string& id, int64_t atf, bool isNew, size_t editedRow = 0);
// Moves the following cues of the reel one below `id`'s into `id`'s reel, the first of them becoming
// number 2 and the others keeping their spacing.
void renumberFollowingQIds(const std::string& id, int64_t atf, bool isNew);

// "Stay" / "Subtract N" / "Cancel", naming the amount that would be subtracted.
GapAlertResult gapAlert(int amount = 1);
// Whether the row after `row` is in `id`'s reel with a number more than 1 above `id`'s.
bool hasQNumGap(const std::string& id, int row);
// What closeQNumGap would subtract from the following numbers; 0 without a gap.
int qNumGapShift(const std::string& id, int row);
// Lowers the following numbers of the reel so that the next one follows `id`'s directly.
void closeQNumGap(const std::string& id, int row);

// After the cue `deletedId` was removed from `row`: a cue slipped in after it ("A" suffix) takes its
// place, otherwise the following numbers of its reel move down by 1 when the deleted cue was the first
// of its reel or numbered above the cue before it. Every following number of the reel is rewritten.
void renumberAfterDelete(int row, const std::string& deletedId);

// The ID steps of the windows' Enter and Delete, with their alerts.
// A new cue with Mx In `atf`: the ID to give it (proposed when `typedId` is empty), after the following
// IDs were renumbered as the user chose; none when the user chose to try a different ID, or when the
// field is empty and the list holds no cue to number from.
std::optional<std::string> enterNewCueId(const std::string& typedId, int64_t atf);
// An edited cue at `row` with Mx In `atf` and the accepted new `id`: writes the ID into the row and
// renumbers as the user chooses; false (nothing changed) when the user chose to try a different ID.
bool enterChangedCueId(const std::string& id, size_t row, int64_t atf);
// Before deleting the cue at `row`: `stay` without asking for the last row, else the gap alert's answer
// (`cancel`: do not delete; `subtract`: delete, then renumberAfterDelete).
GapAlertResult askDeleteRenumbering(size_t row);

} // namespace tavrine::cueid
