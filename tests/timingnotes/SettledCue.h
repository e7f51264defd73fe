#pragma once
// What the generated tempo-map tables share: a cue's frames and beats as every edit leaves them, and the
// timing-notes delegate that collects a region's refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::testrows {

// Frames and beats as every edit of the first cue leaves them: the two whole-cue passes, each committed.
inline void settleAndCommit() {
    ASSERT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 0), "");
    tNA.refreshTnCue(0, tNA.qsEvntsArraysArray[0]);
    ASSERT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 1), "");
    tNA.refreshTnCue(0, tNA.qsEvntsArraysArray[0]);
}

// The refusals a region's routes raise, in order; no route of a table asks for a leeway.
struct RegionAlerts : TimingNotesStuff {
    std::vector<std::string> texts;
    void loadTnData() override {}
    void showLeewayModal() override { ADD_FAILURE() << "no route of the table asks for a leeway"; }
    void tempoCalcErrorAlert(const std::string& message) override { texts.push_back(message); }
};

} // namespace tavrine::testrows
