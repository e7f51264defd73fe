// The two passes that keep a cue's axes in step after an edit: M events are fixed at beats and get their
// frames from the tempos in force, then T events are fixed at frames and get their beats. Both measure
// from the nearest earlier event that sets a tempo outside a smooth region (the reference), or from a
// region's last quarter event for what lies at or after the region's end with no such event in between;
// the frames of a smooth region's own events belong to the region's filling and are left alone, and T
// events on a slope take the slope's beats after every beat pass.
//
// What a pass writes is judged against the cue's tempo-map MIDI file, which a sequencer plays: an M event
// stands within half a frame of where the file plays its beat, a T event's beat plays within half a frame
// of its frame wherever a beat of two decimals can. A row measured from its reference keeps that value
// while it lies within half a frame of where the file plays it, else takes the file's place; measuring
// from a reference's whole frame alone would let the rounding of every reference add up over the user's
// tempo changes, and would count a beat written x.33 or x.67 as that decimal where the file plays the
// exact third. The exact times come from the reference's place in the file and its tempo as the file
// holds it (whole ticks, whole microseconds), so the rows of a cue need no search: one look-up per
// reference. What the passes leave to others (a region's own rows, rows the edit left out of order) the
// settle step that every edit ends in places by the same rule.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TempoMapFilePlaces.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using namespace tmap;
using smftiming::halfFrame;
using smftiming::nearestWrittenBeat;
using smftiming::playsOn;
using smftiming::withinJudgedReach;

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
    struct Found {
        size_t index;
        Position position;
    };

    void add(size_t index, Position position) {
        index_.push_back(index);
        position_.push_back(position);
    }
    void seal() {
        suffixMin_ = position_;
        for (size_t k = suffixMin_.size(); k-- > 1;)
            suffixMin_[k - 1] = std::min(suffixMin_[k - 1], suffixMin_[k]);
    }
    // The anchor with the highest index whose position lies strictly before `at`; none when no anchor does.
    std::optional<Found> before(Position at) const {
        // suffixMin_[k] < at holds for a leading run of k; the last k of that run has its own position
        // before `at`, and no later anchor has.
        const auto end = std::partition_point(suffixMin_.begin(), suffixMin_.end(),
                                              [at](Position lowest) { return lowest < at; });
        if (end == suffixMin_.begin())
            return std::nullopt;
        const size_t k = static_cast<size_t>(end - suffixMin_.begin()) - 1;
        return Found{index_[k], position_[k]};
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
std::vector<char> regionRows(const TnEventList& rows, const QuarteredBeats& quartered) {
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

// Where a row is measured from. The walk back through the list finds the nearest earlier event that sets
// a tempo outside smooth regions; when that event lies before the end of the nearest
// earlier region, the region's last quarter event takes its place, since its tempo is the one in force
// after the region. When it lies after that end, an event with a tempo stands between the region and the
// row: its tempo holds from its own position on, so it stays the reference. The regions' ends are found by
// position, not by their place in the list: between an edit and the commit that sorts the rows a stale
// frame can put a quarter event after the event that follows its region, and the last row in list order
// would then measure everything after the region from the quarter event, past a tempo change.
template <class Position> class References {
public:
    template <class PositionOf>
    References(const TnEventList& rows, const std::vector<char>& inRegion, const std::vector<char>& ends,
               PositionOf positionOf) {
        for (size_t j = 0; j < rows.size(); ++j) {
            if (!hasTempoText(rows[j]) || (inRegion[j] && !ends[j]))
                continue;
            if (const auto position = positionOf(rows[j])) {
                if (ends[j])
                    ends_.push_back({j, *position});
                else
                    plain_.add(j, *position);
            }
        }
        plain_.seal();
        // Two ends at one position keep their list order, so the choice between them stays the walk's.
        std::stable_sort(ends_.begin(), ends_.end(),
                         [](const Found& x, const Found& y) { return x.position < y.position; });
    }

    // The reference of a row at `at`; row 0 when nothing lies before it.
    size_t before(Position at) const {
        const auto plain = plain_.before(at);
        const auto end = std::partition_point(ends_.begin(), ends_.end(),
                                              [at](const Found& e) { return e.position < at; });
        if (end == ends_.begin())
            return plain ? plain->index : 0;
        const Found& regionEnd = *(end - 1);
        // Strictly after the region's end, or it does not stand between the region and the row.
        return plain && regionEnd.position < plain->position ? plain->index : regionEnd.index;
    }

private:
    using Found = typename Anchors<Position>::Found;
    Anchors<Position> plain_;
    std::vector<Found> ends_; // the regions' last quarter events, ascending by position
};

// The cue's tempo replay, made at the first region end a row is measured from: a pass changes frames or
// T-event beats, never what the replay is made of, so one serves the whole pass.
class LazyReplay {
public:
    const smftiming::TempoReplay& of(int q) {
        if (!replay_) {
            replay_.emplace(q);
            // Neither pass moves Mx In or the pickup bar, where the file starts.
            replay_->holdStart();
        }
        return *replay_;
    }

private:
    std::optional<smftiming::TempoReplay> replay_;
};

// The beat a smooth cue's T event at `frame` is given, judged as the cue's MIDI file plays it; none when
// it keeps the beat it has. A beat just after a region's quarter beats (`kept`) stays, as the region's
// operations wrote the beat that closes a region, but only while it still lies on the event's frame: a
// beat from before the region was made or changed lies just as near the quarter beats, and kept, it
// played the hit seconds away. The pass's own beat (`passBeat`) is measured from its reference's whole
// frame; after a region's last events that can put a hit over half a frame off, and then the beat at
// which the file plays the frame is taken.
std::optional<double> judgedBeat(const smftiming::TempoReplay& file, std::optional<double> kept,
                                 double passBeat, int64_t frame, smftiming::TempoReplay::Hint& hint) {
    if (kept) {
        smftiming::TempoReplay::Hint atRegionEnd; // a kept beat lies back at a region's end
        if (playsOn(file, *kept, frame, atRegionEnd))
            return std::nullopt;
    }
    if (playsOn(file, passBeat, frame, hint))
        return passBeat;
    return nearestWrittenBeat(file, frame).value_or(passBeat);
}

// How the beat pass judges the beats it finds: a tempo search's rows by their own arithmetic, a cue's as
// its MIDI file plays them.
struct Judging {
    bool tempoSearch = false;
    double framesPerSecond = 0;
};

// What the beat pass writes for a T event at `frame`: the pass's beat, the beat the file plays at the
// frame, or nothing when the event keeps a beat just after a region's quarter beats (`kept`).
std::optional<double> beatToWrite(const Judging& how, LazyReplay& replay, int q, std::optional<double> kept,
                                  double passBeat, double tempo, int64_t frame,
                                  smftiming::TempoReplay::Hint& hint) {
    if (how.tempoSearch) {
        const bool onItsFrame =
            kept && std::fabs(*kept - passBeat) * 60.0 / tempo * how.framesPerSecond <= halfFrame;
        return onItsFrame ? std::nullopt : std::optional<double>(passBeat);
    }
    if (!withinJudgedReach(frame))
        return passBeat;
    return judgedBeat(replay.of(q), kept, passBeat, frame, hint);
}

// Where the cue's MIDI file plays the M events of the frame pass, measured from each one's reference: from
// the place the file gives the reference's beat (while its stored frame lies near it), over whole ticks
// at the reference's tempo as the file holds it in microseconds. A reference this pass has placed already
// is measured from the place found for it; the file's start needs no replay either; any other reference
// is looked up in the replay, in ascending order along a cue, from where the last was found.
class ExactFrames {
public:
    ExactFrames(LazyReplay& replay, int q, double framesPerSecond, size_t rowCount)
        : replay_(replay), q_(q), fps_(framesPerSecond), factor_(smftiming::beatFactorOf(q)),
          base_(smftiming::baseBeatOf(smftiming::pickupRowOf(q))),
          placed_(rowCount, std::numeric_limits<double>::quiet_NaN()) {}

    // Row i was placed for the place the file gives it, `exact`.
    void placed(size_t i, double exact) { placed_[i] = exact; }

    // The frame, with its fraction, at which the file plays `beat` after `ref` (stored at `refFrame`);
    // none where the file cannot say: a beat before its start or past its reach, a tempo it cannot hold.
    std::optional<double> of(size_t refIdx, int64_t refFrame, const Reference& ref, double beat) {
        const auto from = ticksOf(ref.beat);
        const auto to = ticksOf(beat);
        const auto us = smf::usPerQuarter(ref.tempo * factor_);
        if (!from || !to || !us)
            return std::nullopt;
        const double seconds =
            static_cast<double>(*to - *from) / smftiming::ticksPerQuarter * static_cast<double>(*us) / 1e6;
        return anchor(refIdx, refFrame, ref.beat, *from) + seconds * fps_;
    }

private:
    // The file's own tick of a beat, so that a frame measured here is the one the file plays.
    std::optional<int64_t> ticksOf(double beat) const { return smftiming::tickInFile(beat, base_, factor_); }

    double anchor(size_t refIdx, int64_t refFrame, double refBeat, int64_t refTicks) {
        if (!std::isnan(placed_[refIdx]))
            return placed_[refIdx];
        if (cached_ && cached_->index == refIdx && cached_->frame == refFrame)
            return cached_->anchor;
        const auto played = refTicks == 0 ? std::optional<double>(smftiming::smfStartFrame(q_))
                                          : replay_.of(q_).frameOfWrittenBeat(refBeat, hint_);
        const double stored = static_cast<double>(refFrame);
        const double anchor =
            played && std::fabs(*played - stored) <= smftiming::anchorReach ? *played : stored;
        cached_ = Cached{refIdx, refFrame, anchor};
        return anchor;
    }

    struct Cached {
        size_t index;
        int64_t frame;
        double anchor;
    };
    LazyReplay& replay_;
    int q_;
    double fps_;
    double factor_;
    double base_;
    smftiming::TempoReplay::Hint hint_;
    std::optional<Cached> cached_;
    std::vector<double> placed_; // NaN for a row not placed by the pass
};

// The frame pass's frame for an M event: the one measured from its reference while it stands within half
// a frame of where the file plays the event, else the whole frame nearest that place.
std::optional<int64_t> judgedFrame(std::optional<int64_t> measured, std::optional<double> exact) {
    if (!exact || (measured && std::fabs(static_cast<double>(*measured) - *exact) <= halfFrame))
        return measured;
    return wholeFrames(*exact);
}

size_t firstIndex(int start) {
    return start > 0 ? static_cast<size_t>(start) : 0;
}

// What a pass needs to measure a row from its reference.
struct Measure {
    int q = 0;
    bool tempoSearch = false;
    double fps = 0;
    LazyReplay& replay;

    // Where a reference that ends a region is measured from: the region's anchor, as the filling timed
    // the region, so that the rows after the end stay where the region put them.
    double regionAnchor(const Reference& ref) const {
        return tempoSearch ? double(ref.frame)
                           : TimingNotesArrays::dawStartFrame(replay.of(q), ref.frame, ref.beat);
    }

    // The frame of an M event at `beat` measured from its reference.
    std::optional<int64_t> frameOf(const Reference& ref, bool regionEnd, double beat) const {
        if (regionEnd)
            return wholeFrames(regionAnchor(ref) + (beat - ref.beat) * 60.0 / ref.tempo * fps);
        const double seconds = text::r2((beat - ref.beat) * 60.0 / ref.tempo);
        return shiftedFrame(ref.frame, seconds * fps);
    }

    // The beat of a T event at `frame` measured from its reference; none past what a frame count holds.
    std::optional<double> beatOf(const Reference& ref, bool regionEnd, int64_t frame) const {
        int64_t distance = 0;
        if (__builtin_sub_overflow(frame, ref.frame, &distance))
            return std::nullopt;
        // After a region, as the in-slope resynchronisation measures: from the region's anchor, unrounded.
        const double beat =
            regionEnd ? ref.beat + ref.tempo * (static_cast<double>(frame) - regionAnchor(ref)) / fps / 60.0
                      : ref.beat + text::r2(ref.tempo * (static_cast<double>(distance) / fps) / 60.0);
        return std::isfinite(beat) ? std::optional<double>(beat) : std::nullopt;
    }
};

// Why the frame pass cannot start: Mx In's frame, which every frame is measured from, or the frame rate.
std::string framePassRefusal(const std::optional<int64_t>& mxIn, bool rateKnown) {
    if (!mxIn) {
        consoleLine("giveMeAllFrmSyncsFromBt: the first event's frame cannot be read; nothing changed");
        return unreadableEventRefusal;
    }
    if (!rateKnown) {
        consoleLine("giveMeAllFrmSyncsFromBt: no frame rate is set; nothing changed");
        return noFrameRateRefusal;
    }
    return {};
}

// A beat just after a region's quarter beats may be the one that closes the region. Where the beat pass
// finds no beat for such an event, it keeps the one it has and says nothing.
std::optional<double> closingBeat(const TnEventRow& row, const QuarteredBeats& quartered) {
    const auto beat = beatOf(row);
    if (beat && *beat > 0 && quartered.isQuartered(std::floor(*beat) - 1))
        return beat;
    return std::nullopt;
}

void writeFrame(TnEventRow& row, int64_t frame, int64_t mxIn) {
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
    row[tn::RelTime] = rtCl.giveMeRelT(mxIn, frame);
}

} // namespace

TnEventList* TimingNotesArrays::passRows(int q, bool tempoSearch) {
    if (tempoSearch)
        return &srchRsltArray;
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
    if (mxIn)
        qMxInTf = *mxIn;
    if (std::string refusal = framePassRefusal(mxIn, rateKnown); !refusal.empty())
        return refusal;

    // Beats, types and descriptions do not change in this pass, so neither do the smooth regions.
    const std::vector<char> inRegion = regionRows(rows, QuarteredBeats(rows));
    const std::vector<char> ends = regionEnds(rows, inRegion);
    const References<double> references(rows, inRegion, ends, beatOf);
    LazyReplay replay;
    ExactFrames exactFrames(replay, q, frPsec, rows.size());
    const Measure measure{q, tempoSearch, frPsec, replay};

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
        const size_t refIdx = references.before(*beat);
        const auto ref = readReference(rows[refIdx]);
        if (!ref) {
            consoleLine("Warning: No valid previous tempo found for Musical event at index " +
                        text::integer(int64_t(i)) + ", beat " + text::shortest(*beat));
            problems.noTempo = true;
            continue;
        }
        auto frame = measure.frameOf(*ref, ends[refIdx], *beat);
        // A tempo search's rows have no file; an event that is its own reference (Mx In) stays.
        if (!tempoSearch && refIdx != i && withinJudgedReach(ref->frame)) {
            const auto exact = exactFrames.of(refIdx, ref->frame, *ref, *beat);
            frame = judgedFrame(frame, exact);
            if (exact)
                exactFrames.placed(i, *exact);
        }
        if (!frame) {
            problems.unreadable = true;
            continue;
        }
        writeFrame(rows[i], *frame, qMxInTf);
    }
    // This pass moves no T event and no quarter event, so it cannot put a T event off its slope; after a
    // pass over the whole cue the slope's T events are set once more all the same, for a cue whose beats
    // were stale before it. From a later index that is left to the beat pass that follows.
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
    const std::vector<char> inRegion = regionRows(rows, quartered);
    const std::vector<char> ends = regionEnds(rows, inRegion);
    const References<int64_t> references(rows, inRegion, ends, frameOf);
    const Judging judging{tempoSearch, frPsec};
    LazyReplay replay;
    const Measure measure{q, tempoSearch, frPsec, replay};
    smftiming::TempoReplay::Hint hint;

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
        const std::optional<double> kept = closingBeat(rows[i], quartered);
        const size_t refIdx = references.before(*frame);
        const auto ref = readReference(rows[refIdx]);
        if (!ref) {
            if (!kept) {
                consoleLine("Warning: No valid previous tempo found for Time event at index " +
                            text::integer(int64_t(i)) + ", frame " + text::integer(*frame));
                problems.noTempo = true;
            }
            continue;
        }
        const auto beat = measure.beatOf(*ref, ends[refIdx], *frame);
        if (!beat) {
            problems.unreadable = problems.unreadable || !kept;
            continue;
        }
        if (const auto written = beatToWrite(judging, replay, q, kept, *beat, ref->tempo, *frame, hint))
            rows[i][tn::Beat] = text::fixed2(*written);
    }
    // The pass measures T events inside a slope from before the slope (a slope's inner quarter events are
    // no references, so a slope from Mx In falls back to row 0 and its tempo); every one of them, hits
    // included, takes the slope's beat of its frame again. Whatever the start: a pass from a later index,
    // after a lock or a region's end, reaches the T events on any slope further on just as a full pass
    // does, and would leave them measured from before their slope. The T events before the start stay as
    // the caller left them, as the pass itself leaves them.
    if (!tempoSearch)
        resyncTEventBeatsInsideSlopes(q, static_cast<int>(firstIndex(start)));
    return problems.refusal();
}

} // namespace tavrine
