#pragma once
// How many beats one bar of a meter lasts: the single rule behind every bar count of a cue. The downbeat
// test, the bar walks, the bar-line drags, the hit grid, the timeline and the click track all ask here, so
// that they can never disagree about where a bar line falls.
//
//   meter         numerator "/" denominator, both whole numbers of 1 or more ("3/4", "6/8", "5/16")
//   triplet cue   a cue counted in dotted quarters: an x/8 bar lasts numerator / 3 beats
//   beat          a quarter note, except in a triplet cue; bars of other denominators count the numerator

#include <optional>
#include <string_view>

namespace tavrine {

// Beats in one bar of numerator/denominator: for x/8, numerator / 3 in a triplet cue and numerator / 2
// otherwise (7/8 is 3.5 beats); for any other denominator, the numerator (2/2 is 2 beats, 5/16 is 5).
double beatsPerBar(int numerator, int denominator, bool tripletCue);

// The same for a meter text; absent when the text is no meter (a numerator or denominator below 1
// included), so that no bar ever lasts 0 beats or less.
std::optional<double> beatsPerBar(std::string_view meter, bool tripletCue);

// No walk over bars takes more steps than this: far more bars than the longest cue holds, few enough that
// a walk ends at once even on a beat no real cue reaches.
inline constexpr int maxBarWalk = 1 << 20;

} // namespace tavrine
