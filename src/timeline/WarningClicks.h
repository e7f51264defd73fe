#pragma once
// Warning clicks: the bar before a faster downbeat becomes fermata beats at one slower tempo followed by
// warning clicks (3, or 2 where 3 do not fit) at the downbeat's tempo. The bar keeps its length in frames,
// so the downbeat keeps its place against the picture.
//
//   bar list     the pickup row (when the cue has one) followed by the cue's rows: the bar walk, meters
//                and tempos read it; frames are looked up on the cue's rows alone
//   bar length   beats of one bar by the cue's one meter rule (triplet x/8 bars last n / 3 beats)
//   unit u       bar length / n: the share of a beat that one of the bar's n counts lasts
//   W, TF        frames per warning click, fermata tempo: fps x 60 x u / T and fps x 60 x u / (r / f)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine::timeline {

struct RowMeter {
    int numerator = 4;
    int denominator = 4;
    bool operator==(const RowMeter&) const = default;
};

// The meter of the last M row with a meter of two whole numbers at or before beat + 0.001; 4/4 without one.
RowMeter rowMeterAt(const std::vector<TnEventRow>& rows, double beat);
// The tempo of the last M row with a tempo above 0 at or before beat + 0.001; 120 without one.
double rowTempoAt(const std::vector<TnEventRow>& rows, double beat);

// The bar that ends at `beat`, walking bar by bar from `walkStart`; absent when no bar ends there, or
// when a bar on the way has no length (a meter of 0 or fewer counts).
struct BarBefore {
    double start = 0; // P
    RowMeter meter;
    double length = 0; // in beats
};
std::optional<BarBefore> barEndingAt(const std::vector<TnEventRow>& barList, double walkStart, double beat,
                                     bool triplet);

// What the command would write for the downbeat `beat` of cue q.
struct WarningClicksPlan {
    double downbeat = 0;  // B
    BarBefore bar;        // P, n/d and the bar length
    double unit = 1;      // u
    int clicks = 0;       // k
    int fermataBeats = 0; // f
    double fermataTempo = 0;
    double warningBeat = 0;
    int64_t barStartFrame = 0; // FP
    int64_t warningFrame = 0;
    std::string downbeatTempo; // the downbeat event's tempo text, written unchanged
};
struct WarningClicksCheck {
    std::optional<WarningClicksPlan> plan;
    bool noFit = false; // the bar is slower, but the fermata beats would be as fast as the clicks
};

// The menu's rule: the downbeat carries a faster tempo than the bar before it, a bar ends at it, and that
// bar starts at or after the cue's first event.
bool warningClicksPossible(int q, double beat);
// Every check of the command, none of which changes anything.
WarningClicksCheck planWarningClicks(int q, double beat);
// Writes the plan into the cue's rows and commits the cue; the lock rule's refusal when the commit would
// move or change a locked event (the rows are then left uncommitted for the caller to put back).
std::optional<std::string> applyWarningClicks(int q, const WarningClicksPlan& plan);

inline constexpr const char* warningClicksRefusedMessage = "Warning Clicks Not Possible";
inline constexpr const char* warningClicksRefusedText = "The tempo difference is insufficient: the required "
                                                        "fermata beat tempo would be faster than the warning "
                                                        "beat tempo.";

} // namespace tavrine::timeline
