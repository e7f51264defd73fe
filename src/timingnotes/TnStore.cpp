#include <algorithm>
#include <utility>

#include "platform/NotificationCenter.h"
#include "state/AtfCalcs.h"
#include "state/NotificationNames.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

namespace tnstore {

namespace {

// Sort key of a row: rows whose frame does not read first, then by frame, ties in their old order.
struct FrameKey {
    bool readable = false;
    int64_t frame = 0;
    size_t index = 0;
    bool operator<(const FrameKey& other) const {
        if (readable != other.readable)
            return other.readable;
        if (readable && frame != other.frame)
            return frame < other.frame;
        return index < other.index;
    }
};

// Puts rows [begin, end), which share a frame, in beat order, when each of them has a beat; ties keep
// their order. A picture event and a quarter beat of a slope that round to one frame are told apart only
// by their beats, and the table and the timeline show them in that order. A dense cue has a handful of
// rows on most frames, nearly always in order already: each beat is read once, and only a group out of
// order is moved.
void orderByBeat(std::vector<TnEventRow>& rows, size_t begin, size_t end, std::vector<double>& beats) {
    beats.clear();
    for (size_t i = begin; i < end; ++i) {
        const auto beat = text::parseDouble(cell(rows[i], tn::Beat));
        if (!beat)
            return;
        beats.push_back(*beat);
    }
    if (std::is_sorted(beats.begin(), beats.end()))
        return;
    std::vector<size_t> order(beats.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return beats[a] < beats[b]; });
    std::vector<TnEventRow> moved;
    moved.reserve(order.size());
    for (size_t k : order)
        moved.push_back(std::move(rows[begin + k]));
    std::move(moved.begin(), moved.end(), rows.begin() + static_cast<std::ptrdiff_t>(begin));
}

void orderSharedFramesByBeat(std::vector<TnEventRow>& rows, size_t first) {
    std::vector<double> beats;
    std::optional<int64_t> frame = rowFrame(rows[first]);
    for (size_t i = first; i < rows.size();) {
        size_t end = i + 1;
        std::optional<int64_t> next;
        for (; end < rows.size(); ++end) {
            next = rowFrame(rows[end]);
            if (!frame || next != frame)
                break;
        }
        if (end - i > 1)
            orderByBeat(rows, i, end, beats);
        i = end;
        frame = next;
    }
}

// Whether [first, end) is already in frame order, reading each frame text once: most commits store rows
// that are sorted, and need no key table for them. When they are, each run of rows on one frame is then
// put in beat order, so a sorted cue's frames are read once. Nothing is moved before the whole walk has
// found the rows in order: a row further down may share the frame of a run passed by, and a run ordered
// by then would stay half in beat order when that row's beat does not read.
bool inFrameOrderRunsByBeat(std::vector<TnEventRow>& rows, size_t first) {
    std::vector<std::pair<size_t, size_t>> runs; // [begin, end) of each frame held by two rows or more
    std::optional<int64_t> previous;
    size_t run = first;
    for (size_t i = first; i < rows.size(); ++i) {
        const auto frame = rowFrame(rows[i]);
        if (previous && (!frame || *frame < *previous))
            return false;
        if (!previous || frame != previous) {
            if (i - run > 1)
                runs.emplace_back(run, i);
            run = i;
        }
        previous = frame;
    }
    if (rows.size() - run > 1)
        runs.emplace_back(run, rows.size());
    std::vector<double> beats;
    for (const auto& [begin, end] : runs)
        orderByBeat(rows, begin, end, beats);
    return true;
}

// Sorts rows [first, end) by frame through a table of keys; true when two rows share a frame.
bool sortByFrameKeys(std::vector<TnEventRow>& rows, size_t first) {
    // Each frame text is read once, not at every comparison; the index in the key keeps ties in order
    // without the buffer a stable sort would take.
    std::vector<FrameKey> keys(rows.size() - first);
    for (size_t k = 0; k < keys.size(); ++k) {
        const auto frame = rowFrame(rows[first + k]);
        keys[k] = FrameKey{frame.has_value(), frame.value_or(0), k};
    }
    std::sort(keys.begin(), keys.end());
    bool shared = false;
    for (size_t k = 1; k < keys.size() && !shared; ++k)
        shared = keys[k].readable && keys[k - 1].readable && keys[k].frame == keys[k - 1].frame;
    // The rows follow their keys cycle by cycle, moved in place: a long cue's rows are never copied.
    for (size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].index == start)
            continue;
        TnEventRow held = std::move(rows[first + start]);
        size_t at = start;
        while (keys[at].index != start) {
            const size_t from = keys[at].index;
            rows[first + at] = std::move(rows[first + from]);
            keys[at].index = at;
            at = from;
        }
        rows[first + at] = std::move(held);
        keys[at].index = at;
    }
    return shared;
}

} // namespace

void sortRowsByFrame(std::vector<TnEventRow>& rows, size_t first) {
    if (first >= rows.size() || inFrameOrderRunsByBeat(rows, first))
        return;
    if (sortByFrameKeys(rows, first))
        orderSharedFramesByBeat(rows, first);
}

std::optional<SmoothKey> splitSmoothKey(const std::string& key) {
    auto sep = key.find('_');
    if (sep == std::string::npos)
        return std::nullopt;
    auto q = text::parseInt(std::string_view(key).substr(0, sep));
    if (!q || *q < 0 || *q > INT32_MAX)
        return std::nullopt;
    return SmoothKey{static_cast<int>(*q), key.substr(sep + 1)};
}

std::string smoothKey(int q, const std::string& beat) {
    return text::integer(q) + "_" + beat;
}

} // namespace tnstore

TnEventRow TimingNotesArrays::makeTnEventRow(int64_t inFrame, int64_t frame, int /*picEdtTypeUnused*/,
                                             const std::string& description, const std::string& beatText,
                                             const std::string& meter, const std::string& tempoText, int hit,
                                             const std::string& type) {
    evntTfStr = text::frameText(frame);
    backToSmpteEvnt = atfCl.backToSmpte(frame);
    evntRelTm = rtCl.giveMeRelT(inFrame, frame);
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = evntTfStr;
    row[tn::Timecode] = backToSmpteEvnt;
    row[tn::RelTime] = evntRelTm;
    row[tn::PicEdtType] = text::integer(picEdtType);
    row[tn::Description] = description;
    row[tn::Beat] = beatText;
    row[tn::Meter] = type == "T" ? std::string() : meter;
    row[tn::Tempo] = tempoText;
    row[tn::Hit] = text::integer(hit);
    row[tn::Type] = type;
    return row;
}

void TimingNotesArrays::refreshTnCue(int q, TnEventList rows) {
    // An index that names no cue has nothing to commit; announcing it would send the timeline after a
    // cue that does not exist.
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    for (auto& row : rows)
        tnstore::padRow(row);
    // The cue's first M event is its Mx In: every conversion measures from row 0, so no other row may
    // take its place, even one whose frame reads lower or not at all.
    tnstore::sortRowsByFrame(rows, !rows.empty() && tnstore::isType(rows.front(), "M") ? 1 : 0);
    {
        // The rows replaced go back to the allocator only once the table has its memory. Freed before,
        // their place would be taken by a first table of the cue, and the rows of every later commit would
        // have to come from fresh pages instead of the place the rows before them left.
        TnEventList replaced = std::exchange(qsEvntsArraysArray[q], std::move(rows));
        updatePickupEvent(q);
        // The table is written over the one of the last commit, row by row and cell by cell, so that a
        // long cue's table does not go back to the allocator and the system at every commit only to be
        // built anew.
        fillTnDsplyArray(q, tnDsplyArray);
    }
    notifyTimelineDataDidChange(q);
}

void TimingNotesArrays::notifyTimelineDataDidChange(std::optional<int> q) {
    UserInfo userInfo;
    if (q)
        userInfo["cueIndex"] = static_cast<int64_t>(*q);
    NotificationCenter::defaultCenter().post(notification::timelineDataDidChange, &tNA, userInfo);
}

} // namespace tavrine
