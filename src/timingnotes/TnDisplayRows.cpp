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

} // namespace

std::vector<TnDisplayRow> TimingNotesArrays::makeTnDsplyArray(int q) const {
    std::vector<TnDisplayRow> table;
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return table;
    if (auto pickup = pickupEvents.find(q); pickup != pickupEvents.end()) {
        auto start = pickupStartFrm(q);
        table.push_back(pickupDisplayRow(pickup->second, start ? start->timecode + "." +
                                                                     text::zeroPadded(start->eightieths, 2)
                                                               : cell(pickup->second, tn::Timecode)));
    }
    const auto syncFrame = syncFrameOf(q);
    const auto& events = qsEvntsArraysArray[q];
    const tmap::QuarteredBeats quartered(events);
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& event = events[i];
        TnDisplayRow row(tnd::CellCount, sNA.noS);
        row[tnd::Timecode] = MxSwitches::semiBold(cell(event, tn::Timecode));
        // Generated quarter beats of a smooth region show no time of their own.
        row[tnd::RelTime] =
            MxSwitches::semiBold(isSmoothQuarterRow(event, quartered) ? "" : cell(event, tn::RelTime));
        const bool atSync = syncFrame && tnstore::isType(event, "T") && tnstore::rowFrame(event) == syncFrame;
        row[tnd::Description] =
            MxSwitches::plainText(atSync ? SpottingNotesArrays::anchr + " " + cell(event, tn::Description)
                                         : cell(event, tn::Description));
        row[tnd::Beat] = MxSwitches::semiBold(cell(event, tn::Beat));
        row[tnd::Meter] = MxSwitches::semiBoldCentered(cell(event, tn::Meter));
        row[tnd::Tempo] = MxSwitches::plainCentered(cell(event, tn::Tempo));
        row[tnd::Type] = MxSwitches::plainCentered(cell(event, tn::Type));
        table.push_back(std::move(row));
    }
    return table;
}

} // namespace tavrine
