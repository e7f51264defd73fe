// The settle step every edit of a cue's rows ends in. An edit says what it changes: tempos, the beats of
// M events, the frames of T events, the rows it adds and removes. Those are what the cue's tempo-map
// MIDI file is made of (with Mx In and the pickup bar, which say where it starts), so the file plays every
// beat at one place whatever the edit was; the settle step puts every other number where the file plays
// it: an M event on the whole frame nearest where the file plays its beat, a T event on the two-decimal
// beat the file plays nearest its frame. A row already within half a frame of that place keeps what it
// has, so a settled cue settles to itself and every row an edit placed right stands as it was placed.
//
// The rows are then put in frame order. The file breaks a tie between two tempos on one tick by the
// rows' order, which the sort may change, so the two steps go round until a round places nothing.

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapMeterRows.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using namespace tmap;

namespace {

// A sort and a placing change one tie at most each round; four rounds is far more than any cue needs.
constexpr int settleRounds = 4;

struct FileTiming {
    const smftiming::TempoReplay& file;
    double start = 0; // the frame, with its fraction, at which the file starts
    double base = 1;  // the beat at the file's start
    int64_t mxIn = 0;
};

// The M event on the whole frame nearest where the file plays its beat; true when it moved.
bool placeMEvent(const FileTiming& timing, TnEventRow& row, smftiming::TempoReplay::Hint& hint) {
    const auto beat = beatOf(row);
    if (!beat || *beat < timing.base - smftiming::sameTick)
        return false;
    const auto played = smftiming::frameOfCell(timing.file, *beat, hint);
    if (!played)
        return false;
    const double place = *played;
    const auto frame = frameOf(row);
    if (frame && std::fabs(static_cast<double>(*frame) - place) <= smftiming::halfFrame)
        return false;
    const auto whole = wholeFrames(place);
    if (!whole || !smftiming::withinJudgedReach(*whole) || whole == frame)
        return false;
    row[tn::Frames] = text::frameText(*whole);
    row[tn::Timecode] = atfCl.backToSmpte(*whole);
    row[tn::RelTime] = rtCl.giveMeRelT(timing.mxIn, *whole);
    return true;
}

// The T event on the beat a cell can hold that the file plays nearest its frame; true when it changed.
bool placeTEvent(const FileTiming& timing, TnEventRow& row, smftiming::TempoReplay::Hint& hint) {
    const auto frame = frameOf(row);
    // Before its start the file plays no beat: a row there keeps what the edit gave it.
    if (!frame || !smftiming::withinJudgedReach(*frame) ||
        static_cast<double>(*frame) < timing.start - smftiming::halfFrame)
        return false;
    if (const auto beat = beatOf(row); beat && smftiming::playsOn(timing.file, *beat, *frame, hint))
        return false;
    const auto nearest = smftiming::nearestWrittenBeat(timing.file, *frame);
    if (!nearest)
        return false;
    const std::string text = text::fixed2(*nearest);
    if (text == cell(row, tn::Beat))
        return false;
    row[tn::Beat] = text;
    return true;
}

// Mx In is the cue's first M event in beat order, and row 0, which every other row is measured from. An
// edit that sorted the rows whole can have put a row ahead of it whose frame it had not placed yet.
void putMxInFirst(TnEventList& rows) {
    std::optional<size_t> first;
    std::optional<double> lowest;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto beat = isM(rows[i]) ? beatOf(rows[i]) : std::nullopt;
        if (beat && (!lowest || *beat < *lowest - smftiming::sameTick)) {
            first = i;
            lowest = beat;
        }
    }
    if (first && *first > 0)
        std::rotate(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(*first),
                    rows.begin() + static_cast<std::ptrdiff_t>(*first) + 1);
}

// True when cue q's rows still hold a smooth region from `startBeat`: its first two quarter beats.
bool regionStandsAt(const TnEventList& rows, double startBeat) {
    auto generatedAt = [&](double beat) {
        return std::any_of(rows.begin(), rows.end(), [beat](const TnEventRow& row) {
            const auto b = isGeneratedBeat(row) ? beatOf(row) : std::nullopt;
            return b && std::fabs(*b - beat) < sameBeat;
        });
    };
    return generatedAt(startBeat + 0.25) && generatedAt(startBeat + 0.5);
}

// The slope step and the curve pins of a region the edit removed go with it: left, they would enable the
// slope commands on a region that is no longer there.
template <class Store> void dropGoneRegions(Store& store, int q, const TnEventList& rows) {
    std::erase_if(store, [&](const auto& entry) {
        const auto key = tnstore::splitSmoothKey(entry.first);
        const auto start = key && key->q == q ? text::parseDouble(key->beat) : std::nullopt;
        return start && !regionStandsAt(rows, *start);
    });
}

// Every row but Mx In (row 0, where the file starts) where cue q's file plays it; true when one moved.
bool placeRowsWhereTheFilePlaysThem(int q, TnEventList& rows, int64_t mxIn) {
    smftiming::TempoReplay file(q);
    file.holdStart();
    const FileTiming timing{file, smftiming::smfStartFrame(q),
                            smftiming::baseBeatOf(smftiming::pickupRowOf(q)), mxIn};
    smftiming::TempoReplay::Hint mHint, tHint;
    bool moved = false;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (isM(rows[i]))
            moved = placeMEvent(timing, rows[i], mHint) || moved;
        else if (isT(rows[i]))
            moved = placeTEvent(timing, rows[i], tHint) || moved;
    }
    return moved;
}

} // namespace

bool TimingNotesArrays::settleCue(int q) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return false;
    auto& rows = qsEvntsArraysArray[q];
    putMxInFirst(rows);
    const auto mxIn = rows.empty() ? std::nullopt : frameOf(rows[0]);
    if (!mxIn || !refreshFrPsec())
        return false;
    qMxInTf = *mxIn;
    bool changed = false;
    for (int round = 0; round < settleRounds; ++round) {
        tnstore::sortRowsByFrame(rows, isM(rows[0]) ? 1 : 0);
        if (!placeRowsWhereTheFilePlaysThem(q, rows, *mxIn))
            return changed;
        changed = true;
    }
    tnstore::sortRowsByFrame(rows, isM(rows[0]) ? 1 : 0);
    logLine(logcat::timingNotes, "settleCue: the rows still moved after every round; left as placed last");
    return changed;
}

std::optional<std::string> TimingNotesArrays::commitEdit(int q, const EditLocks& before) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    settleCue(q);
    return commitSettledEdit(q, before);
}

std::optional<std::string> TimingNotesArrays::commitSettledEdit(int q, const EditLocks& before) {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return std::nullopt;
    // Judged on the settled rows, where the file plays them: whichever path made the edit.
    if (auto refusal = brokenLock(q, before)) {
        logLine(logcat::timingNotes, "commitEdit: refused, " + *refusal);
        return refusal;
    }
    dropGoneRegions(smoothSlopeStates, q, qsEvntsArraysArray[q]);
    dropGoneRegions(smoothCurvePins, q, qsEvntsArraysArray[q]);
    // The cue list counts the cue's events: an edit that adds or removes rows changes the count with them.
    writeEventCount(q, qsEvntsArraysArray[q].size());
    refreshTnCue(q, qsEvntsArraysArray[q]);
    return std::nullopt;
}

TimingNotesArrays::EditLocks editLocks(const TimingNotesArrays& store, int q,
                                       std::optional<double> landedBeat) {
    if (q < 0 || static_cast<size_t>(q) >= store.qsEvntsArraysArray.size())
        return {};
    const auto& rows = store.qsEvntsArraysArray[q];
    TimingNotesArrays::EditLocks locks = TimingNotesArrays::lockedEventsOf(rows, landedBeat);
    const auto mxIn = rows.empty() ? std::nullopt : frameOf(rows[0]);
    if (locks.events.empty() || !mxIn)
        return locks;
    // Each locked event where the settle step puts it before the edit: a row an older document stored
    // off that place is held to the place, not moved there by the edit's settle and refused for it.
    smftiming::TempoReplay file(q);
    file.holdStart();
    const FileTiming timing{file, smftiming::smfStartFrame(q),
                            smftiming::baseBeatOf(smftiming::pickupRowOf(q)), *mxIn};
    smftiming::TempoReplay::Hint hint;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (!isM(rows[i]) || !TimingNotesArrays::isTempoLocked(std::string(cell(rows[i], tn::Description))))
            continue;
        TnEventRow placed = rows[i];
        const auto beat = beatOf(placed);
        if (!beat || !placeMEvent(timing, placed, hint))
            continue;
        for (auto& e : locks.events)
            if (std::fabs(e.beat - *beat) < sameBeat && frameOf(rows[i]) == e.frame)
                e.frame = frameOf(placed).value_or(e.frame);
    }
    return locks;
}

TimingNotesArrays::CueEditStart TimingNotesArrays::cueEditStart(int q) const {
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return {q, {}, smoothSlopeStates, smoothCurvePins, {}};
    return {q, qsEvntsArraysArray[q], smoothSlopeStates, smoothCurvePins, editLocks(*this, q)};
}

bool TimingNotesArrays::commitFrom(const CueEditStart& start) {
    const auto refusal = commitEdit(start.q, start.locks);
    if (!refusal)
        return true;
    qsEvntsArraysArray[start.q] = start.rows;
    smoothSlopeStates = start.slopeStates;
    smoothCurvePins = start.curvePins;
    if (tnDelegate)
        tnDelegate->tempoLockedAlert(*refusal);
    return false;
}

} // namespace tavrine
