// Taking tempo changes out of a cue's tempo map: the quarter beats of smooth regions inside a range,
// a whole smooth region with every tempo change after it, and every tempo change after beat 1.
//
//   generated beat   an M event whose description begins "tmpoBt ", made by the smooth-region filling
//   carries nothing  no description and no meter: once its tempo goes, nothing of the event is left
//   locked           an M event whose tempo and frame the user fixed: no removal touches it

#include <algorithm>
#include <cmath>

#include "platform/TextNumbers.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

constexpr double startMargin = 0.001;
constexpr double earlierRegionReach = 0.26; // the last quarter beat of a region that ends at a start beat

bool isLocked(const TnEventRow& row) {
    return TimingNotesArrays::isTempoLocked(std::string(cell(row, tn::Description)));
}

bool carriesNothing(const TnEventRow& row) {
    return cell(row, tn::Description).empty() && cell(row, tn::Meter).empty();
}

} // namespace

int TimingNotesArrays::deleteSmoothQuarterBeats(TnEventList& rows, double lowerBeat, double upperBeat) {
    std::vector<char> remove(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto beat = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (!beat || !(*beat >= lowerBeat && *beat < upperBeat))
            continue;
        if (!(isGeneratedBeat(rows[i]) || isQuarterPosition(*beat)) ||
            !trimBlanks(cell(rows[i], tn::Meter)).empty())
            continue;
        // A user's event on a quarter position keeps what it carries of its own; only its tempo goes.
        if (isGeneratedBeat(rows[i]) || carriesNothing(rows[i]))
            remove[i] = 1;
        else
            rows[i][tn::Tempo].clear();
    }
    return static_cast<int>(removeMarkedRows(rows, remove));
}

void TimingNotesArrays::removeSlopedTempoRegion(int q, double startBeat, double /*endBeat*/) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    smoothCurvePins.erase(tnstore::smoothKey(q, text::shortest(startBeat)));
    auto& rows = qsEvntsArraysArray[q];
    // The ending tempo of an earlier region that ends where this one starts runs on from the start.
    std::optional<double> earlierBeat;
    std::string earlierTempo;
    for (const auto& row : rows) {
        const auto b = isGeneratedBeat(row) ? beatOf(row) : std::nullopt;
        if (b && *b > startBeat - earlierRegionReach && *b < startBeat - startMargin &&
            !cell(row, tn::Tempo).empty() && (!earlierBeat || *b > *earlierBeat)) {
            earlierBeat = b;
            earlierTempo = row[tn::Tempo];
        }
    }
    std::optional<size_t> boundary;
    std::vector<char> remove(rows.size());
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto b = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (!b || *b < startBeat - startMargin)
            continue;
        const bool atStart = std::fabs(*b - startBeat) < startMargin;
        if (earlierBeat && !boundary && atStart) {
            boundary = i;
        } else if (isLocked(rows[i])) {
            // A locked tempo survives the removal; a locked generated start shows only its lock.
            if (atStart)
                rows[i][tn::Description] = shownEvntDscrpt(rows[i][tn::Description]);
        } else if (cell(rows[i], tn::Meter).empty() &&
                   (cell(rows[i], tn::Description).empty() || isGeneratedBeat(rows[i]))) {
            remove[i] = 1;
        } else {
            rows[i][tn::Tempo].clear();
            if (isGeneratedBeat(rows[i]))
                rows[i][tn::Description].clear();
        }
    }
    if (boundary && !isLocked(rows[*boundary]))
        rows[*boundary][tn::Tempo] = earlierTempo;
    removeMarkedRows(rows, remove);
    writeEventCount(q, rows.size());
    giveMeAllFrmSyncsFromBt(q, false, 0);
    giveMeAllBtSyncsFromFrame(q, false, 1);
}

void TimingNotesArrays::clearTempoChangesAfterBt1(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size() || qsEvntsArraysArray[q].empty())
        return;
    auto& rows = qsEvntsArraysArray[q];
    for (auto& row : rows) {
        const auto b = beatOf(row);
        if (b && *b > 1.0 && row.size() > tn::Tempo) {
            row[tn::Meter].clear();
            row[tn::Tempo].clear();
        }
    }
    deleteSmoothQuarterBeats(rows, 1.001, INFINITY);
    for (auto& row : rows) {
        if (isGeneratedBeat(row) && beatOf(row).value_or(0.0) <= 1.001) {
            row[tn::Description].clear();
            break;
        }
    }
    for (auto it = smoothCurvePins.begin(); it != smoothCurvePins.end();)
        it = isKeyOfOtherCue(it->first, q) ? std::next(it) : smoothCurvePins.erase(it);
    removeEmptyMEvents(q);
    if (hasMEvents(q))
        giveMeAllFrmSyncsFromBt(q, false, 0);
    giveMeAllBtSyncsFromFrame(q, false, 1);
}

} // namespace tavrine
