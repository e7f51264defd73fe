#pragma once
// One row's inputs made from event rows, for the tests that paint or lay out a row without a timeline.

#include <memory>
#include <string>

#include "timeline/CueMeters.h"
#include "timeline/RowInputs.h"
#include "timeline/TimelineTestRows.h"

namespace tavrine::timeline::testrows {

// A row from `start` to `end` over the given rows, with the root's constants.
inline RowInputs rowFrom(const Rows& rows, double start, double end, bool triplet = false,
                         int beatsPerMeasure = 4) {
    auto events = std::make_shared<EventList>();
    for (size_t i = 0; i < rows.size(); ++i)
        events->push_back(makeBeatEvent(rows[i], static_cast<int64_t>(i)));
    RowInputs row;
    row.allEvents = events;
    row.allTempoPoints = std::make_shared<TempoPointList>();
    row.rowStartBeat = start;
    row.rowEndBeat = end;
    row.beatsPerMeasure = beatsPerMeasure;
    row.isTripletMeterCue = triplet;
    row.meters = std::make_shared<CueMeters>(*events, beatsPerMeasure, triplet);
    return row;
}

// An event with a description and a relative time.
inline TnEventRow described(const std::string& type, double beat, const std::string& description,
                            const std::string& relTime = "0:01.00") {
    TnEventRow r = row(type, text::shortest(beat), "", "", 0, "0", description);
    r[tn::RelTime] = relTime;
    return r;
}

} // namespace tavrine::timeline::testrows
