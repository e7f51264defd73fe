// The two passes that keep a cue's axes in step after an edit: M events are fixed at beats and get their
// frames from the tempos in force, then T events are fixed at frames and get their beats. Both measure
// from the nearest earlier event that sets a tempo outside a smooth region (the reference), or from a
// region's last quarter event for what lies at or after the region's end; the frames of a smooth region's
// own events belong to the region's filling and are left alone, and T events on a slope take the slope's
// beats after a pass over the whole cue.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;

namespace {

void consoleLine(const std::string& line) {
    logLine(logcat::timingNotes, line);
}

struct PassProblems {
    bool noTempo = false;
    bool unreadable = false;

    std::string refusal() const {
        if (noTempo)
            return noTempoRefusal;
        return unreadable ? unreadableEventRefusal : std::string();
    }
};

// Rows that can serve as a reference, in ascending index order, with the position they are compared by.
// The positions need not ascend (a cue's rows may be out of order between edit and commit), so each
// query finds the highest index whose position lies before the one asked for through the minimum of
// every suffix, which never decreases along the rows: one binary search instead of a walk back. Frames
// are compared as the integers they are: a double stops telling neighbouring frames apart at 2^53.
template <class Position> class Anchors {
public:
    void add(size_t index, Position position) {
        index_.push_back(index);
        position_.push_back(position);
    }
    void seal() {
        suffixMin_ = position_;
        for (size_t k = suffixMin_.size(); k-- > 1;)
            suffixMin_[k - 1] = std::min(suffixMin_[k - 1], suffixMin_[k]);
    }
    // The anchor with the highest index whose position lies strictly before `at`; row 0 when none does.
    size_t before(Position at) const {
        // suffixMin_[k] < at holds for a leading run of k; the last k of that run has its own position
        // before `at`, and no later anchor has.
        const auto end = std::partition_point(suffixMin_.begin(), suffixMin_.end(),
                                              [at](Position lowest) { return lowest < at; });
        return end == suffixMin_.begin() ? 0 : index_[static_cast<size_t>(end - suffixMin_.begin()) - 1];
    }

private:
    std::vector<size_t> index_;
    std::vector<Position> position_;
    std::vector<Position> suffixMin_;
};

struct Reference {
    int64_t frame = 0;
    double beat = 0;
    double tempo = 0;
};

std::optional<Reference> readReference(const TnEventRow& row) {
    const auto frame = frameOf(row);
    const auto beat = beatOf(row);
    const auto tempo = tempoOf(row);
    if (!frame || !beat || !tempo || !(*tempo > 0))
        return std::nullopt;
    return Reference{*frame, *beat, *tempo};
}

// Which rows lie inside a smooth region; computed once per pass.
std::vector<char> regionRows(const TnEventList& rows) {
    const QuarteredBeats quartered(rows);
    std::vector<char> inRegion(rows.size());
    for (size_t j = 0; j < rows.size(); ++j)
        inRegion[j] = quartered.contains(rows[j]);
    return inRegion;
}

// The last quarter event of each smooth region: a region row with a tempo and no region row with a
// tempo a quarter beat after it. Its tempo holds from its beat to the next tempo change, so it is the
// reference for what lies at or after the region's end; measured from before the region instead, every
// event after an accelerando or ritardando would land where the tempo before it would have put it.
std::vector<char> regionEnds(const TnEventList& rows, const std::vector<char>& inRegion) {
    std::vector<double> beats;
    for (size_t j = 0; j < rows.size(); ++j)
        if (inRegion[j] && hasTempoText(rows[j]))
            if (const auto b = beatOf(rows[j]))
                beats.push_back(*b);
    std::sort(beats.begin(), beats.end());
    std::vector<char> ends(rows.size());
    for (size_t j = 0; j < rows.size(); ++j) {
        const auto b = inRegion[j] && hasTempoText(rows[j]) ? beatOf(rows[j]) : std::nullopt;
        if (!b)
            continue;
        const auto next = std::lower_bound(beats.begin(), beats.end(), *b + 0.25 - sameBeat);
        ends[j] = next == beats.end() || *next >= *b + 0.25 + sameBeat;
    }
    return ends;
}

// Rows with a tempo outside smooth regions (and the regions' last quarter events) whose position (beat or
// frame) reads, placed by it.
template <class Position, class PositionOf>
Anchors<Position> anchorsBy(const TnEventList& rows, const std::vector<char>& inRegion,
                            const std::vector<char>& ends, PositionOf positionOf) {
    Anchors<Position> anchors;
    for (size_t j = 0; j < rows.size(); ++j) {
        if (!hasTempoText(rows[j]) || (inRegion[j] && !ends[j]))
            continue;
        if (const auto position = positionOf(rows[j]))
            anchors.add(j, *position);
    }
    anchors.seal();
    return anchors;
}

size_t firstIndex(int start) {
    return start > 0 ? static_cast<size_t>(start) : 0;
}

} // namespace

TnEventList* TimingNotesArrays::passRows(int q, bool tempoSearch) {
    if (tempoSearch)
        return &tSA.srchRsltArray;
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return nullptr;
    return &qsEvntsArraysArray[q];
}

std::string TimingNotesArrays::giveMeAllFrmSyncsFromBt(int q, bool tempoSearch, int start) {
    TnEventList* working = passRows(q, tempoSearch);
    const bool rateKnown = refreshFrPsec();
    if (!working || working->empty())
        return {};
    TnEventList& rows = *working;
    const auto mxIn = frameOf(rows[0]);
    if (!mxIn) {
        consoleLine("giveMeAllFrmSyncsFromBt: the first event's frame cannot be read; nothing changed");
        return unreadableEventRefusal;
    }
    qMxInTf = *mxIn;
    if (!rateKnown) {
        consoleLine("giveMeAllFrmSyncsFromBt: no frame rate is set; nothing changed");
        return noFrameRateRefusal;
    }

    // Beats, types and descriptions do not change in this pass, so neither do the smooth regions.
    const std::vector<char> inRegion = regionRows(rows);
    const std::vector<char> ends = regionEnds(rows, inRegion);
    const auto anchors = anchorsBy<double>(rows, inRegion, ends, beatOf);

    PassProblems problems;
    for (size_t i = firstIndex(start); i < rows.size(); ++i) {
        if (!isM(rows[i]))
            continue;
        const auto beat = beatOf(rows[i]);
        if (!beat) {
            consoleLine("Warning: the beat of Musical event at index " + text::integer(int64_t(i)) +
                        " cannot be read");
            problems.unreadable = true;
            continue;
        }
        if (inRegion[i] || isGeneratedBeat(rows[i]))
            continue;
        // The reference's frame is read now: an anchor moved earlier in this pass carries its new frame.
        const size_t refIdx = anchors.before(*beat);
        const auto ref = readReference(rows[refIdx]);
        if (!ref) {
            consoleLine("Warning: No valid previous tempo found for Musical event at index " +
                        text::integer(int64_t(i)) + ", beat " + text::shortest(*beat));
            problems.noTempo = true;
            continue;
        }
        std::optional<int64_t> frame;
        if (ends[refIdx]) {
            // Timed from the region's anchor as the filling timed the region, so the end stays where it was.
            const double anchor = tempoSearch ? double(ref->frame) : dawStartFrame(q, ref->frame, ref->beat);
            frame = wholeFrames(anchor + (*beat - ref->beat) * 60.0 / ref->tempo * frPsec);
        } else {
            const double seconds = text::r2((*beat - ref->beat) * 60.0 / ref->tempo);
            frame = shiftedFrame(ref->frame, seconds * frPsec);
        }
        if (!frame) {
            problems.unreadable = true;
            continue;
        }
        rows[i][tn::Frames] = text::frameText(*frame);
        rows[i][tn::Timecode] = atfCl.backToSmpte(*frame);
        rows[i][tn::RelTime] = rtCl.giveMeRelT(qMxInTf, *frame);
    }
    if (!tempoSearch && start <= 0)
        resyncTEventBeatsInsideSlopes(q);
    return problems.refusal();
}

std::string TimingNotesArrays::giveMeAllBtSyncsFromFrame(int q, bool tempoSearch, int start) {
    TnEventList* working = passRows(q, tempoSearch);
    if (!working || working->empty())
        return {};
    TnEventList& rows = *working;
    if (!refreshFrPsec()) {
        consoleLine("giveMeAllBtSyncsFromFrame: no frame rate is set; nothing changed");
        return noFrameRateRefusal;
    }

    // Only T-event beats change here; smooth regions are made of M events, so they stay as they are.
    const QuarteredBeats quartered(rows);
    const std::vector<char> inRegion = regionRows(rows);
    const std::vector<char> ends = regionEnds(rows, inRegion);
    const auto anchors = anchorsBy<int64_t>(rows, inRegion, ends, frameOf);

    PassProblems problems;
    for (size_t i = firstIndex(start); i < rows.size(); ++i) {
        if (!isT(rows[i]))
            continue;
        const auto frame = frameOf(rows[i]);
        if (!frame) {
            consoleLine("Warning: the frame of Time event at index " + text::integer(int64_t(i)) +
                        " cannot be read");
            problems.unreadable = true;
            continue;
        }
        const auto ownBeat = beatOf(rows[i]);
        if (ownBeat && *ownBeat > 0 && quartered.isQuartered(std::floor(*ownBeat) - 1)) {
            consoleLine("giveMeAllBtSyncsFromFrame: skipping smooth-terminal T event at index " +
                        text::integer(int64_t(i)));
            continue;
        }
        const size_t refIdx = anchors.before(*frame);
        const auto ref = readReference(rows[refIdx]);
        if (!ref) {
            consoleLine("Warning: No valid previous tempo found for Time event at index " +
                        text::integer(int64_t(i)) + ", frame " + text::integer(*frame));
            problems.noTempo = true;
            continue;
        }
        int64_t distance = 0;
        if (__builtin_sub_overflow(*frame, ref->frame, &distance)) {
            problems.unreadable = true;
            continue;
        }
        double beat = 0;
        if (ends[refIdx]) {
            // As the in-slope resynchronisation measures: from the region's anchor, unrounded.
            const double anchor = tempoSearch ? double(ref->frame) : dawStartFrame(q, ref->frame, ref->beat);
            beat = ref->beat + ref->tempo * (static_cast<double>(*frame) - anchor) / frPsec / 60.0;
        } else {
            beat = ref->beat + text::r2(ref->tempo * (static_cast<double>(distance) / frPsec) / 60.0);
        }
        if (!std::isfinite(beat)) {
            problems.unreadable = true;
            continue;
        }
        rows[i][tn::Beat] = text::fixed2(beat);
    }
    // The pass measures T events inside a slope from before the slope; they take the slope's beats again.
    if (!tempoSearch && start <= 1)
        resyncTEventBeatsInsideSlopes(q);
    return problems.refusal();
}

} // namespace tavrine
