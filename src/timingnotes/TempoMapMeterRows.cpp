/*
 * Answers which meter holds at a beat and edits a cue's event rows by beat. Meter look-ups come in
 * two forms, a sorted index for many questions and a single pass for one, and both must rank
 * candidates alike or bar walks and single queries would disagree. CueBeats keeps parallel arrays
 * of beats and readable flags beside the caller's rows, so an insert or sort has to change all
 * three together. Beats rewritten in the rows by other code are not noticed by an existing
 * CueBeats or MeterIndex.
 */
#include "timingnotes/TempoMapMeterRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"

namespace tavrine::tmap {

void consoleLine(const std::string& line) {
    logLine(logcat::timingNotes, line);
}

bool isHitText(std::string_view hit) {
    return hit == "1" || hit == "true";
}

namespace {
// Beat of an annotation that does not read: -1 when asking "at or before", 0 when ordering.
constexpr double unreadableReach = -1.0;
constexpr double unreadableOrder = 0.0;
} // namespace

// The pickup row takes order 0 and the list follows, so a cue row at the same beat as the pickup
// ranks later and wins. The order also settles ties in the sort, because std::sort is not stable.
MeterIndex::MeterIndex(const std::vector<TnEventRow>& rows, const TnEventRow* pickup) {
    size_t order = 0;
    if (pickup)
        add(*pickup, order++);
    for (const auto& row : rows)
        add(row, order++);
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.beat < b.beat || (a.beat == b.beat && a.order < b.order);
    });
}

// An annotation without a readable beat stays out of the sorted list because it has two positions,
// one for reach and one for rank. Each further one overwrites the last, which matches the rule
// that the later candidate wins.
void MeterIndex::add(const TnEventRow& row, size_t order) {
    const std::string_view meter = cell(row, tn::Meter);
    if (meter.empty())
        return;
    if (const auto beat = beatOf(row))
        entries_.push_back(Entry{*beat, order, meter});
    else
        unreadable_ = Entry{unreadableOrder, order, meter};
}

// Steps back one entry from the first annotation above the beat. With annotations at 1 and 9, beat
// 8.5 finds 9 as the first above and answers with the meter at 1, while beat 9 itself answers with
// the one at 9.
std::string_view MeterIndex::meterAt(double beat) const {
    if (std::isnan(beat))
        return defaultMeter;
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), beat,
                                        [](double b, const Entry& e) { return b < e.beat; });
    const Entry* best = after == entries_.begin() ? nullptr : &*(after - 1);
    // The unreadable annotation is in reach from beat -1 but ranks as beat 0. At beat 0.5 it beats
    // having no entry, and from beat 1 on an annotation at 1 outranks it.
    if (unreadable_ && beat >= unreadableReach) {
        const bool unreadableLater = !best || unreadable_->beat > best->beat ||
                                     (unreadable_->beat == best->beat && unreadable_->order > best->order);
        if (unreadableLater)
            best = &*unreadable_;
    }
    return best ? best->meter : defaultMeter;
}

std::string meterInForce(const std::vector<TnEventRow>& rows, const TnEventRow* pickup, double beat) {
    std::string_view meter = defaultMeter;
    std::optional<double> bestBeat;
    auto consider = [&](const TnEventRow& row) {
        const std::string_view candidate = cell(row, tn::Meter);
        if (candidate.empty())
            return;
        const auto b = beatOf(row);
        // Written as a negated comparison so that a NaN beat rejects every candidate and leaves
        // 4/4, as MeterIndex does.
        if (!(b.value_or(unreadableReach) <= beat))
            return;
        const double order = b.value_or(unreadableOrder);
        if (!bestBeat || order >= *bestBeat) { // a later candidate wins among equal beats
            bestBeat = order;
            meter = candidate;
        }
    };
    if (pickup)
        consider(*pickup);
    for (const auto& row : rows)
        consider(row);
    return std::string(meter);
}

CueBeats::CueBeats(std::vector<TnEventRow>& rows) : rows_(rows), key_(rows.size()), readable_(rows.size()) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = beatOf(rows[i]);
        readable_[i] = b.has_value();
        key_[i] = b.value_or(0.0);
    }
    // Row 0 is exempt from the order, so the check starts at the second row.
    sorted_ = rows.size() < 2 || std::is_sorted(key_.begin() + 1, key_.end());
}

std::optional<double> CueBeats::beat(size_t i) const {
    if (i >= rows_.size() || !readable_[i])
        return std::nullopt;
    return key_[i];
}

// Row 0 is tested on its own because its beat may lie anywhere relative to the others. Unsorted
// rows need a full scan; sorted ones need only the window, which is twice the tolerance wide on
// each side so that rounding at its edges loses no match.
std::optional<size_t> CueBeats::mEventNear(double target) const {
    std::optional<size_t> best;
    double bestDistance = 0;
    auto consider = [&](size_t i) {
        if (!readable_[i] || !isM(rows_[i]))
            return;
        const double distance = std::fabs(key_[i] - target);
        if (!(distance < sameBeat))
            return;
        if (!best || distance < bestDistance || (distance == bestDistance && i < *best)) {
            best = i;
            bestDistance = distance;
        }
    };
    if (rows_.empty())
        return std::nullopt;
    consider(0);
    if (!sorted_) {
        for (size_t i = 1; i < rows_.size(); ++i)
            consider(i);
        return best;
    }
    // Rows after the first ascend by beat: only those in a window around the target can match.
    auto it = std::lower_bound(key_.begin() + 1, key_.end(), target - 2 * sameBeat);
    for (; it != key_.end() && *it <= target + 2 * sameBeat; ++it)
        consider(static_cast<size_t>(it - key_.begin()));
    return best;
}

// Needs at least one row, since it steps past the first. The stable sort keeps rows of equal beat
// in their list order.
void CueBeats::sortAfterFirst() {
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin() + 1, order.end(), [&](size_t a, size_t b) { return key_[a] < key_[b]; });
    std::vector<TnEventRow> rows;
    std::vector<double> key;
    std::vector<char> readable;
    rows.reserve(order.size());
    key.reserve(order.size());
    readable.reserve(order.size());
    for (size_t from : order) {
        rows.push_back(std::move(rows_[from]));
        key.push_back(key_[from]);
        readable.push_back(readable_[from]);
    }
    rows_ = std::move(rows);
    key_ = std::move(key);
    readable_ = std::move(readable);
    sorted_ = true;
}

// Indexes and iterators into the rows taken earlier do not survive this call, since it may sort
// before inserting. With keys 1, 1, 5, 9 a new row at beat 5 lands at index 3, after the existing
// 5.
size_t CueBeats::insertInBeatOrder(TnEventRow row) {
    const auto b = beatOf(row);
    const double key = b.value_or(0.0);
    if (rows_.empty()) {
        rows_.push_back(std::move(row));
        key_.push_back(key);
        readable_.push_back(b.has_value());
        sorted_ = true;
        return 0;
    }
    if (!sorted_)
        sortAfterFirst();
    const size_t at = static_cast<size_t>(std::upper_bound(key_.begin() + 1, key_.end(), key) - key_.begin());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    key_.insert(key_.begin() + static_cast<std::ptrdiff_t>(at), key);
    readable_.insert(readable_.begin() + static_cast<std::ptrdiff_t>(at), b.has_value());
    return at;
}

TnEventRow meterEventRow(const TnEventRow& templateRow, double beat, const std::string& meter) {
    TnEventRow row = templateRow;
    // A short template row is widened first, so the cell writes below stay in bounds.
    row.resize(std::max(row.size(), tn::CellCount));
    row[tn::Description].clear();
    row[tn::Beat] = text::fixed2(beat);
    row[tn::Meter] = meter;
    row[tn::Tempo].clear();
    row[tn::Hit] = "0";
    row[tn::Type] = "M";
    return row;
}

// Rows beyond the end of `marked` are kept. With the second of three rows marked, the third moves
// into slot 1, the list shrinks to two and 1 is returned.
size_t removeMarkedRows(std::vector<TnEventRow>& rows, const std::vector<char>& marked) {
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i < marked.size() && marked[i])
            continue;
        // Skips moving a row onto itself, which could lose its cells.
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        ++kept;
    }
    const size_t removed = rows.size() - kept;
    rows.resize(kept);
    return removed;
}

void writeEventCount(int q, size_t count) {
    auto& cues = sNA.spNtArray;
    if (q >= 0 && static_cast<size_t>(q) < cues.size() && cues[q].size() > cue::EventCount)
        cues[q][cue::EventCount] = text::integer(static_cast<int64_t>(count));
}

} // namespace tavrine::tmap
