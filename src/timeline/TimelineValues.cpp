/*
 * Converts text rows into BeatEvents, hands out identities and answers whether a beat lies in a
 * selection. beatLineEvents picks the rows and makeBeatEvent reads their cells.
 */
#include "timeline/TimelineValues.h"

#include <algorithm>
#include <atomic>

#include "platform/RowCell.h"
#include "platform/TextNumbers.h"

namespace tavrine::timeline {

TimelineId nextTimelineId() {
    static std::atomic<TimelineId> counter{0};
    // Counts up before returning, so the first identity is 1; the atomic keeps identities distinct
    // across threads.
    return ++counter;
}

bool BeatEvent::isGeneratedBeat() const {
    return isMusical() && description.starts_with(generatedBeatPrefix);
}

BeatEvent makeBeatEvent(const TnEventRow& row, int64_t arrayIndex) {
    const auto cell = [&row](size_t i) -> const std::string& { return rowCell(row, i); };
    BeatEvent event;
    event.smpteFrames = text::parseInt(cell(tn::Frames)).value_or(0);
    event.smpteTimecode = cell(tn::Timecode);
    event.relativeTime = cell(tn::RelTime);
    event.pictureEdit = cell(tn::PicEdtType);
    event.description = cell(tn::Description);
    // A beat that can't be read becomes 0 here, which is why beatLineEvents tests the cell before
    // calling.
    event.beatNumber = text::parseDouble(cell(tn::Beat)).value_or(0);
    if (!cell(tn::Meter).empty())
        event.meterChange = cell(tn::Meter);
    if (const auto tempo = text::parseDouble(cell(tn::Tempo)); tempo && *tempo > 0)
        event.tempoChange = *tempo;
    event.needsHit = cell(tn::Hit) == "true" || cell(tn::Hit) == "1";
    event.timingType = cell(tn::Type) == "T" || cell(tn::Type) == "time" ? timeType : musicalType;
    event.arrayIndex = arrayIndex;
    return event;
}

std::vector<BeatEvent> beatLineEvents(const std::vector<TnEventRow>& rows) {
    std::vector<BeatEvent> events;
    events.reserve(rows.size());
    // The index passed on is the row's, not the event's: if row 1 of three has no beat, the events
    // carry 0 and 2.
    for (size_t i = 0; i < rows.size(); ++i)
        if (text::parseDouble(rowCell(rows[i], tn::Beat)))
            events.push_back(makeBeatEvent(rows[i], static_cast<int64_t>(i)));
    return events;
}

// Both ends count, in either order: a selection from 8 back to 5 contains 5, 6.5 and 8.
bool BeatSelection::contains(double beat) const {
    return beat >= std::min(startBeat, endBeat) && beat <= std::max(startBeat, endBeat);
}

bool TempoSelection::contains(double beat) const {
    return beat >= std::min(startBeat, endBeat) && beat <= std::max(startBeat, endBeat);
}

} // namespace tavrine::timeline
