// The selection across an undo or redo. The step puts back stores in which the rows may stand at other
// indexes (a region's rows come and go, a deleted event comes back before the selected one), so the row
// the table kept would name another event, and Edit or Delete would act on it. The selected events are
// found again by what they are: an event of the same kind at the same place (a T event at its frame, an
// M event at its beat) with the same description; the one event a step edited by what it became. What
// the step took away is not selected.

#include "timingwindows/TimeNotesViewController.h"

#include "state/CueRow.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TnStoreCells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace tavrine {

namespace {

using tnstore::cell;

// Beats are written to the hundredth: the place of an M event is its beat in hundredths.
constexpr double kBeatSteps = 100.0;

// What makes an event the same one before and after a step: its kind, its place (a T event's frame, an
// M event's beat; a beat that does not read leaves the frame) and its description.
struct EventKey {
    std::string type;
    bool atBeat = false;
    int64_t place = 0;
    std::string description;
    auto operator<=>(const EventKey&) const = default;
};

EventKey keyOf(const TnEventRow& row) {
    EventKey key{cell(row, tn::Type), false, 0, cell(row, tn::Description)};
    if (key.type == "M") {
        if (const auto beat = tmap::beatOf(row)) {
            key.atBeat = true;
            key.place = std::llround(*beat * kBeatSteps);
            return key;
        }
    }
    key.place = tnstore::rowFrame(row).value_or(std::numeric_limits<int64_t>::min());
    return key;
}

// For each event of `before`, the event of `after` that is the same one: alike, the n-th of several
// alike for the n-th of them.
std::vector<std::optional<size_t>> rowAfterEachRowBefore(const TnEventList& before,
                                                         const TnEventList& after) {
    std::map<EventKey, std::vector<size_t>> afterByKey;
    for (size_t k = 0; k < after.size(); ++k)
        afterByKey[keyOf(after[k])].push_back(k);
    std::map<EventKey, size_t> taken;
    std::vector<std::optional<size_t>> found(before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const EventKey key = keyOf(before[i]);
        const auto alike = afterByKey.find(key);
        size_t& n = taken[key];
        if (alike != afterByKey.end() && n < alike->second.size())
            found[i] = alike->second[n++];
    }
    return found;
}

// `before[i]` found again after a restore: alike, or, when the step changed that one event and nothing
// else, the one event of its kind it became.
std::optional<size_t> sameEventAfter(const TnEventList& before, size_t i, const TnEventList& after,
                                     const std::vector<std::optional<size_t>>& found) {
    if (found[i])
        return found[i];
    std::vector<bool> matched(after.size(), false);
    size_t unmatchedBefore = 0;
    for (const auto& k : found) {
        if (k)
            matched[*k] = true;
        else
            ++unmatchedBefore;
    }
    if (unmatchedBefore != 1 || std::count(matched.begin(), matched.end(), false) != 1)
        return std::nullopt;
    const auto changed =
        static_cast<size_t>(std::find(matched.begin(), matched.end(), false) - matched.begin());
    if (cell(after[changed], tn::Type) != cell(before[i], tn::Type))
        return std::nullopt;
    return changed;
}

} // namespace

void TimeNotesViewController::rememberSelectionBeforeRestore() {
    beforeRestore_.reset();
    const std::vector<int> rows = view_.selectedRows();
    // The rows it names may be other events after the restore: nothing is selected until they are
    // found again.
    view_.deselectAllRows();
    const TnEventList* events = shownEvents();
    if (rows.empty() || !events)
        return;
    RememberedSelection remembered{shownCueId_, false, *events, {}};
    const int offset = pickupRowOffset();
    for (int row : rows) {
        if (offset == 1 && row == 0)
            remembered.pickup = true;
        else if (row >= offset && static_cast<size_t>(row - offset) < events->size())
            remembered.selected.push_back(static_cast<size_t>(row - offset));
    }
    beforeRestore_ = std::move(remembered);
}

void TimeNotesViewController::selectRememberedEvents() {
    const std::optional<RememberedSelection> remembered = std::move(beforeRestore_);
    beforeRestore_.reset();
    const TnEventList* events = shownEvents();
    if (!remembered || !events || remembered->cueId != shownCueId_)
        return;
    const int offset = pickupRowOffset();
    std::vector<int> rows;
    if (remembered->pickup && offset == 1)
        rows.push_back(0);
    const auto found = rowAfterEachRowBefore(remembered->events, *events);
    for (size_t i : remembered->selected)
        if (const auto same = sameEventAfter(remembered->events, i, *events, found))
            rows.push_back(static_cast<int>(*same) + offset);
    if (rows.empty())
        return;
    view_.selectRows(rows);
    followShownSelection();
}

} // namespace tavrine
