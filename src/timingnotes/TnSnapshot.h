#pragma once
// The per-cue stores of the timing notes at one moment, as an undo step keeps them.

#include <map>
#include <string>
#include <vector>

#include "timingnotes/TnEventRow.h"
#include "timingnotes/TnVersion.h"

namespace tavrine {

// A smooth region's tempos before its first slope step, and the "Less Slope" steps in force (0 to 3).
struct SmoothSlopeState {
    double originalStartBpm = 0;
    double originalEndBpm = 0;
    int step = 0;
    bool operator==(const SmoothSlopeState&) const = default;
};

// The eight per-cue stores at one moment. An undo step keeps its own copy, so that undoing several
// steps in a row brings back each step's state, not one shared copy swapped back and forth.
// A store added here is also taken, restored and compared in place by TnStoreSnapshot.cpp.
struct TnSnapshot {
    std::vector<std::vector<TnEventRow>> qsEvntsArraysArray;
    std::vector<std::vector<TnVersion>> tnVersions;
    std::vector<int> activeTnVersion;
    std::vector<std::map<int, std::string>> tnVersionNames;
    std::map<int, TnEventRow> pickupEvents;
    std::map<int, bool> isTripletMeterCues;
    std::map<std::string, SmoothSlopeState> smoothSlopeStates;
    std::map<std::string, std::vector<double>> smoothCurvePins;
    bool operator==(const TnSnapshot&) const = default;
};

} // namespace tavrine
