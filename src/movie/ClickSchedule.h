#pragma once
// The clicks as samples of the output stream, and the code that mixes them into it. The GUI thread turns
// the clicks of one start into onsets through an anchor (movie time s is heard at output sample a0); the
// audio thread, or an offline render, mixes whatever part of each burst falls into the block it fills.
// A schedule never changes once the audio thread can see it: a new anchor makes a new schedule, swapped
// in whole.
//
//   onset      a0 + round((t - s) x 48000) for a click at movie time t
//   cutover    the first output sample the audio thread cannot have filled yet when a new schedule is
//              made; every click before it keeps its old onset (it sounds, or has sounded, once), every
//              later click takes its new onset and none sounds before the cutover

#include <cstdint>
#include <vector>

#include "movie/ClickBuild.h"

namespace tavrine {

struct ScheduledClick {
    int64_t onset = 0; // output sample of the burst's first sample
    bool downbeat = false;
    int64_t entry = -1; // index into the play list the onset came from; -1 for a click of an earlier one
};

// Sorted by onset.
struct ClickSchedule {
    std::vector<ScheduledClick> clicks;
};

struct ClickAnchor {
    double movieTime = 0; // seconds of movie time ...
    int64_t sample = 0;   // ... heard at this output sample
    int64_t onsetOf(double time) const;
    // The movie time the anchor puts at an output sample.
    double movieTimeAt(int64_t outputSample) const;
};

// A fresh start: every click of the play list at its onset, none before the cutover.
ClickSchedule scheduleClicks(const std::vector<ClickEntry>& played, const ClickAnchor& anchor,
                             int64_t cutover);

// The same play list under a corrected anchor: clicks whose old onset lies before the cutover keep it,
// the others move, none before the cutover, none twice, none lost.
ClickSchedule reanchorClicks(const ClickSchedule& old, const std::vector<ClickEntry>& played,
                             const ClickAnchor& anchor, int64_t cutover);

// A new play list after a jump of the movie (a seek while playing): what the old schedule sounds before
// the cutover stays, the new list follows from the cutover on.
ClickSchedule restartClicks(const ClickSchedule& old, const std::vector<ClickEntry>& played,
                            const ClickAnchor& anchor, int64_t cutover);

// Mixes the clicks of a schedule into blocks of a 48 kHz mono float stream. Holds its two bursts; one
// render neither allocates nor locks.
class ClickRenderer {
public:
    ClickRenderer();
    ClickRenderer(std::vector<float> downbeatBurst, std::vector<float> beatBurst);

    // Writes samples [blockStart, blockStart + frames) of the stream: silence plus every burst that
    // overlaps the block. A null schedule is silence.
    void render(const ClickSchedule* schedule, int64_t blockStart, float* out, size_t frames) const;

    const std::vector<float>& burst(bool downbeat) const { return downbeat ? downbeat_ : beat_; }
    int64_t longestBurst() const;

private:
    std::vector<float> downbeat_;
    std::vector<float> beat_;
};

} // namespace tavrine
