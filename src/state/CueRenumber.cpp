/*
 * Repairs cue numbers in place in the shared cue rows after an ID is added, changed or deleted.
 * The alert functions only ask and report the choice; separate functions do the rewriting, so the
 * caller decides what runs and in which order. findQIdRow must run before adjustFollowingQIds,
 * which takes the reel from the ID left in tcFrmt.thisQid. The repairs walk down from a given row
 * and pass over rows of other reels.
 */
#include "state/CueRenumber.h"

#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/CueId.h"
#include "state/SpottingNotesArrays.h"
#include "state/TcFormatting.h"

#include <limits>

namespace tavrine::cueid {

using namespace detail;

namespace {
// The row's number when the row belongs to `reel`.
std::optional<int> numberInReel(size_t row, const std::string& reel) {
    ParsedId p = parse(idAt(row));
    if (!p.wellFormed || p.reel != reel)
        return std::nullopt;
    return giveMeQNum(idAt(row));
}

bool inReel(size_t row, const std::string& reel) {
    ParsedId p = parse(idAt(row));
    return p.wellFormed && p.reel == reel;
}
} // namespace

int findQIdRow(const std::string& id, bool fromStart, size_t editedRow) {
    tcFrmt.thisQid = id;
    std::string reel = giveMeReel(id);
    int result = -1;
    for (size_t r = fromStart ? 0 : editedRow + 1; r < rowCount(); ++r)
        if (giveMeReel(idAt(r)) == reel && idAt(r) == id)
            result = static_cast<int>(r);
    return result;
}

// "Stay" renumbers nothing, so it is what Escape answers.
Alert duplicateQIdQuestion() {
    Alert question{"This Cue ID's number is duplicated in the following ID.",
                   "Would you like following IDs to adjust, or stay the same?",
                   {"Stay", "Adjust"}};
    question.cancelButton = 0;
    return question;
}

bool duplicateQIdAlert() {
    return AlertPresenter::current().runAlert(duplicateQIdQuestion()) != 0;
}

void adjustFollowingQIds(int row) {
    ParsedId dup = parse(tcFrmt.thisQid);
    if (!dup.wellFormed || row < 0)
        return;
    std::optional<int> previous;
    for (size_t r = static_cast<size_t>(row); r < rowCount(); ++r) {
        if (!inReel(r, dup.reel))
            continue;
        std::optional<int> number = giveMeQNum(idAt(r));
        // The first row of the reel has no previous number and is raised without a gap test; an
        // unreadable number ends the run.
        if (!number || (previous && *number - *previous >= 2))
            break;
        // Holds the number from before the rewrite, so that spacing is measured on the old
        // numbers. The rows 3, 4, 7 become 4, 5, 7: the step from 4 to 7 ends the run.
        previous = number;
        rewriteId(r, dup.reel, *number + 1);
    }
}

Alert newReelQuestion() {
    Alert question{"Should following Cue IDs use the new Hour (Reel) "
                   "Number, with new cue numbers following sequentially?",
                   "Or should following Cue IDs stay the same?",
                   {"Stay", "New Cue IDs"}};
    question.cancelButton = 0;
    return question;
}

bool newReelAlert() {
    return AlertPresenter::current().runAlert(newReelQuestion()) != 0;
}

bool reelDiffersFromNextQ(const std::string& id, int64_t atf, bool isNew, size_t editedRow) {
    size_t n = rowCount();
    if (!parse(id).wellFormed || n == 0 || atf >= atfAt(n - 1))
        return false;
    std::string reel = giveMeReel(id);
    // A new cue has no row yet, so the cue after it is looked up by frame; an edited cue is
    // followed by the next row.
    size_t next = isNew ? firstRowAtOrAfter(atf) : editedRow + 1;
    return next < n && giveMeReel(idAt(next)) != reel;
}

void renumberFollowingQIds(const std::string& id, int64_t atf, bool isNew) {
    ParsedId target = parse(id);
    std::optional<int64_t> newReel = text::parseInt(target.reel);
    size_t n = rowCount();
    size_t row = firstRowAtOrAfter(atf);
    size_t baseRow = isNew ? row : row + 1;
    // A reel with no reel below it (the lowest integer a file can spell) has nothing to take cues from.
    if (!target.wellFormed || !newReel || *newReel == std::numeric_limits<int64_t>::min() || baseRow >= n)
        return;
    std::optional<int> base = giveMeQNum(idAt(baseRow));
    if (!base)
        return;
    // Makes the base cue number 2: with numbers 5, 6, 8 in the old reel the offset is 3, and they
    // become 2, 3, 5 in the new one.
    int offset = *base - 2;
    const int64_t previousReel = *newReel - 1;
    // Starts at row, not baseRow: an edited cue already carries the new reel and so fails the test
    // for the previous one.
    for (size_t r = row; r < n; ++r) {
        ParsedId p = parse(idAt(r));
        std::optional<int64_t> reel = text::parseInt(p.reel);
        std::optional<int> number = giveMeQNum(idAt(r));
        if (!p.wellFormed || !reel || *reel != previousReel || !number || *number - offset < 1)
            continue;
        rewriteId(r, target.reel, *number - offset);
    }
}

GapAlertResult gapAlert(int amount) {
    int answer = AlertPresenter::current().runAlert(
        {"Should " + text::integer(amount) + " be subtracted from the following Cue IDs' number?",
         "Or should they stay the same?",
         {"Stay", "Subtract 1", "Cancel"}});
    return answer == 0   ? GapAlertResult::stay
           : answer == 1 ? GapAlertResult::subtract
                         : GapAlertResult::cancel;
}

int qNumGapShift(const std::string& id, int row) {
    ParsedId p = parse(id);
    std::optional<int> k = giveMeQNum(id);
    if (!p.wellFormed || !k || row < 0 || static_cast<size_t>(row) + 1 >= rowCount())
        return 0;
    std::optional<int> next = numberInReel(static_cast<size_t>(row) + 1, p.reel);
    // Only the very next row counts. Number 4 followed by 7 gives 7 - 4 - 1 = 2, while 4 followed
    // by 5 gives 0.
    return next && *next - *k > 1 ? *next - *k - 1 : 0;
}

bool hasQNumGap(const std::string& id, int row) {
    return qNumGapShift(id, row) > 0;
}

void closeQNumGap(const std::string& id, int row) {
    // Taken once before rewriting, since lowering the next row closes the gap it is measured from.
    int shift = qNumGapShift(id, row);
    if (shift == 0)
        return;
    std::string reel = parse(id).reel;
    for (size_t r = static_cast<size_t>(row) + 1; r < rowCount(); ++r)
        if (std::optional<int> number = numberInReel(r, reel); number && *number - shift >= 0)
            rewriteId(r, reel, *number - shift);
}

void renumberAfterDelete(int row, const std::string& deletedId) {
    ParsedId deleted = parse(deletedId);
    std::optional<int> k = giveMeQNum(deletedId);
    size_t n = rowCount();
    if (!deleted.wellFormed || !k || row < 0)
        return;
    // The deleted row is already gone, so this index now holds the cue that followed it, or equals
    // the row count when the last cue went.
    size_t from = static_cast<size_t>(row);
    // Lower when the deleted cue was the first of its reel or numbered above the cue before it.
    bool lower = true;
    if (from >= 1 && from - 1 < n && inReel(from - 1, deleted.reel)) {
        std::optional<int> previous = giveMeQNum(idAt(from - 1));
        // After 1M02, deleting 1M03 lowers what follows; after 1M03, deleting 1M03A does not,
        // since number 3 is still in use.
        lower = previous && *previous < *k;
    }
    // A cue slipped in after the deleted one takes its number.
    if (from < n && numberInReel(from, deleted.reel) == k && idAt(from).back() == 'A') {
        sNA.spNtArray[from][cue::CueId].pop_back();
        lower = false;
    }
    for (size_t r = from; r < n; ++r)
        if (std::optional<int> number = numberInReel(r, deleted.reel); number && (!lower || *number >= 1))
            rewriteId(r, deleted.reel, lower ? *number - 1 : *number);
}

} // namespace tavrine::cueid
