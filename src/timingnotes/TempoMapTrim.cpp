// Clean-ups after meter edits: meter annotations that repeat the meter in force, M events at or beyond
// the cue's last T event (where its music ends), events that carry a tempo and a meter at once, and M
// events that carry nothing.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

void TimingNotesArrays::normalizeMeterAnnotations(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    struct Annotation {
        size_t index = 0;
        std::optional<double> beat;
    };
    std::vector<Annotation> annotations;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isM(rows[i]) && !cell(rows[i], tn::Meter).empty())
            annotations.push_back({i, beatOf(rows[i])});
    }
    std::stable_sort(annotations.begin(), annotations.end(), [](const Annotation& a, const Annotation& b) {
        return a.beat.value_or(0.0) < b.beat.value_or(0.0);
    });
    std::string previous = meterAtBt(q, 1.0);
    for (const auto& a : annotations) {
        if (!a.beat)
            continue;
        std::string& meter = rows[a.index][tn::Meter];
        if (*a.beat != 1.0 && meter == previous) {
            consoleLine("🎵 normalizeMeterAnnotations: cleared " + meter + " at beat " +
                        text::shortest(*a.beat));
            meter.clear();
            continue;
        }
        previous = meter;
    }
}

void TimingNotesArrays::removeMEventsAfterLastT(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    std::optional<double> lastT;
    for (const auto& row : rows) {
        const auto beat = isT(row) ? beatOf(row) : std::nullopt;
        if (beat && (!lastT || *beat > *lastT))
            lastT = beat;
    }
    if (!lastT)
        return;
    std::vector<char> after(rows.size());
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto beat = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        after[i] = beat && *beat >= *lastT;
    }
    if (const size_t removed = removeMarkedRows(rows, after); removed > 0) {
        consoleLine("🎵 removeMEventsAfterLastT: removed " + text::integer(int64_t(removed)) +
                    " M events at or after beat " + text::shortest(*lastT));
        writeEventCount(q, rows.size());
    }
}

void TimingNotesArrays::splitTempoMeterEvents(int q, double lowerBeat, double upperBeat, double beatOffset) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    struct Moved {
        double target = 0;
        std::string meter;
    };
    // Every meter is taken up before any is placed again, so a meter placed on an event that another
    // moved meter left is not cleared afterwards and lost.
    std::vector<Moved> moved;
    for (auto& row : rows) {
        if (!isM(row) || cell(row, tn::Tempo).empty() || cell(row, tn::Meter).empty())
            continue;
        const auto beat = beatOf(row);
        if (!beat || !(*beat > lowerBeat && *beat <= upperBeat))
            continue;
        moved.push_back({*beat + beatOffset, row[tn::Meter]});
        row[tn::Meter].clear();
    }
    if (moved.empty())
        return;
    const auto first = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) { return isM(r); });
    const std::optional<TnEventRow> templateRow =
        first == rows.end() ? std::nullopt : std::optional<TnEventRow>(*first);
    CueBeats beats(rows);
    for (const auto& m : moved) {
        if (const auto found = beats.mEventNear(m.target))
            rows[*found][tn::Meter] = m.meter;
        else if (templateRow)
            beats.insertInBeatOrder(meterEventRow(*templateRow, m.target, m.meter));
        consoleLine("🎵 splitTempoMeterEvents: " + m.meter + " to beat " + text::shortest(m.target));
    }
}

void TimingNotesArrays::removeBareMEvents(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    auto& rows = qsEvntsArraysArray[q];
    // The Mx In event stays whatever it carries: every conversion of the cue measures from it.
    std::vector<char> bare(rows.size());
    for (size_t i = 1; i < rows.size(); ++i) {
        bare[i] = isM(rows[i]) && cell(rows[i], tn::Description).empty() &&
                  cell(rows[i], tn::Meter).empty() && cell(rows[i], tn::Tempo).empty();
    }
    if (const size_t removed = removeMarkedRows(rows, bare); removed > 0) {
        consoleLine("🎵 removeBareMEvents: removed " + text::integer(int64_t(removed)));
        writeEventCount(q, rows.size());
    }
}

} // namespace tavrine
