/*
 * Supplies a fixed cue as raw text rows, in the form makeBeatEvent reads, and a host that writes
 * two kinds of drag to the log. The callbacks it doesn't override keep their empty defaults.
 */
#include "timeline/TimelineSample.h"

#include "platform/Log.h"
#include "platform/TextNumbers.h"

namespace tavrine::timeline {

namespace {
const char* flag(bool on) {
    return on ? "true" : "false";
}
} // namespace

const std::vector<TnEventRow>& sampleCueData() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The cells are found by position, so their order has to match the tn indices; an empty
    // meter cell means no change there.
    static const std::vector<TnEventRow> rows{
        {"0", "00:00:00:00", "0:00.00", "", "Start", "1", "4/4", "120", "false", "musical"},
        {"480", "00:00:02:00", "0:02.00", "Cut", "Scene change", "5", "", "", "true", "time"},
        {"960", "00:00:04:00", "0:04.00", "", "Tension", "9", "", "100", "false", "musical"},
        {"1440", "00:00:06:00", "0:06.00", "Dissolve", "Resolution", "13", "3/4", "90", "false", "musical"},
        {"1920", "00:00:08:00", "0:08.00", "", "", "16", "", "110", "false", "musical"},
        {"2400", "00:00:10:00", "0:10.00", "", "", "22", "", "", "false", "musical"},
    };
    return rows;
}

void SampleCallbacks::onBeatDrag(double start, double end, int64_t targetIndex, bool smooth, bool leeway,
                                 double subBeatOffset) {
    // The values are logged as they arrive and nothing is changed, so a dragged beat leaves the
    // sample rows as they were.
    logLine(logcat::timeline, "Beat drag: " + text::shortest(start) + " to " + text::shortest(end) +
                                  ", target index: " + text::integer(targetIndex) +
                                  ", smooth: " + flag(smooth) + ", leeway: " + flag(leeway) +
                                  ", subBeatOffset: " + text::shortest(subBeatOffset));
}

void SampleCallbacks::onTempoDrag(double start, double end, double beat, double tempo) {
    logLine(logcat::timeline, "Tempo drag: range " + text::shortest(start) + "-" + text::shortest(end) +
                                  ", beat " + text::shortest(beat) + " to tempo " + text::shortest(tempo));
}

} // namespace tavrine::timeline
