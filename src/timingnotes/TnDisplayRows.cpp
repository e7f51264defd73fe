// The Timing Notes table of one cue: nine styled cells per event, a greyed leading row for the pickup
// bar, and the anchor sign on the sync-point event.

#include <cmath>

#include "state/MxSwitches.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::cell;

namespace {

// The pickup row shows where the pickup bar starts as the timecode of its whole frame, a point, and the
// rest of the frame in eightieths (".40" is half a frame); the MIDI file gives the same start in
// hundredths.
constexpr int tableSubframesPerFrame = 80;

TnDisplayRow pickupDisplayRow(const TnEventRow& pickup, const std::string& startText) {
    TextAttributes greyed;
    greyed.fontSize = 12;
    greyed.obliqueness = 0.25;
    greyed.color = ColorRole::SecondaryLabel;
    TextAttributes centred = greyed;
    centred.alignment = TextAlignment::Center;
    TnDisplayRow row(tnd::CellCount, sNA.noS);
    row[tnd::Timecode] = AttributedString(startText, greyed);
    row[tnd::RelTime] = AttributedString(cell(pickup, tn::RelTime), greyed);
    row[tnd::Description] = AttributedString(cell(pickup, tn::Description), greyed);
    row[tnd::Beat] = AttributedString(cell(pickup, tn::Beat), greyed);
    row[tnd::Meter] = AttributedString(cell(pickup, tn::Meter), centred);
    row[tnd::Tempo] = AttributedString(cell(pickup, tn::Tempo), centred);
    row[tnd::Type] = AttributedString("M", centred);
    return row;
}

std::optional<int64_t> syncFrameOf(int q) {
    const auto& rows = sNA.spNtArray;
    if (q < 0 || static_cast<size_t>(q) >= rows.size() || cell(rows[q], cue::HasSp) != "yesSp")
        return std::nullopt;
    return text::parseInt(cell(rows[q], cue::SpFrames));
}

// The same answer as `isSmoothQuarterEvent`, from one look-up structure built for the whole table: the
// table of a long cue with many half-beat accents is built at every commit.
bool isSmoothQuarterRow(const TnEventRow& row, const tmap::QuarteredBeats& quartered) {
    if (!tmap::isM(row))
        return false;
    const auto beat = tmap::beatOf(row);
    if (!beat)
        return false;
    return tmap::isGeneratedBeat(row) ||
           (tmap::isQuarterPosition(*beat) && quartered.isQuartered(std::floor(*beat)));
}

// The four cell styles of an event row, made once per table.
struct EventRowStyles {
    TextAttributes semiBold = MxSwitches::cellStyle(FontWeight::Semibold, TextAlignment::Natural);
    TextAttributes plain = MxSwitches::cellStyle(FontWeight::Regular, TextAlignment::Natural);
    TextAttributes semiBoldCentered = MxSwitches::cellStyle(FontWeight::Semibold, TextAlignment::Center);
    TextAttributes plainCentered = MxSwitches::cellStyle(FontWeight::Regular, TextAlignment::Center);
};

// Refills one display row in place. A long cue's table is rebuilt at every commit: cells that keep their
// buffers spare the allocator hundreds of thousands of short-lived blocks and the system as many fresh
// pages.
void fillEventRow(TnDisplayRow& row, const TnEventRow& event, bool smoothQuarter, bool atSync,
                  const EventRowStyles& styles) {
    row.resize(tnd::CellCount);
    row[tnd::Timecode].assign(cell(event, tn::Timecode), styles.semiBold);
    // Generated quarter beats of a smooth region show no time of their own.
    row[tnd::RelTime].assign(smoothQuarter ? std::string_view() : std::string_view(cell(event, tn::RelTime)),
                             styles.semiBold);
    row[tnd::PicEdit] = sNA.noS;
    if (atSync)
        row[tnd::Description] =
            MxSwitches::plainText(SpottingNotesArrays::anchr + " " + cell(event, tn::Description));
    else
        row[tnd::Description].assign(cell(event, tn::Description), styles.plain);
    row[tnd::Beat].assign(cell(event, tn::Beat), styles.semiBold);
    row[tnd::Meter].assign(cell(event, tn::Meter), styles.semiBoldCentered);
    row[tnd::Tempo].assign(cell(event, tn::Tempo), styles.plainCentered);
    row[tnd::Hit] = sNA.noS;
    row[tnd::Type].assign(cell(event, tn::Type), styles.plainCentered);
}

} // namespace

std::vector<TnDisplayRow> TimingNotesArrays::makeTnDsplyArray(int q) const {
    std::vector<TnDisplayRow> table;
    fillTnDsplyArray(q, table);
    return table;
}

void TimingNotesArrays::fillTnDsplyArray(int q, std::vector<TnDisplayRow>& table) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size()) {
        table.clear();
        return;
    }
    const auto& events = qsEvntsArraysArray[q];
    const auto pickup = pickupEvents.find(q);
    const size_t first = pickup != pickupEvents.end() ? 1 : 0;
    table.resize(first + events.size());
    if (first) {
        auto start = pickupStartFrm(q, tableSubframesPerFrame);
        table[0] = pickupDisplayRow(pickup->second,
                                    start ? start->timecode + "." + text::zeroPadded(start->subframes, 2)
                                          : cell(pickup->second, tn::Timecode));
    }
    const auto syncFrame = syncFrameOf(q);
    const tmap::QuarteredBeats quartered(events);
    const EventRowStyles styles;
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& event = events[i];
        const bool atSync = syncFrame && tnstore::isType(event, "T") && tnstore::rowFrame(event) == syncFrame;
        fillEventRow(table[first + i], event, isSmoothQuarterRow(event, quartered), atSync, styles);
    }
}

} // namespace tavrine
