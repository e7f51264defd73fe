#pragma once
// Cue lists and a clean program state for the timing-notes store's tests.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::tntest {

inline constexpr int kCode24 = 5;
inline constexpr int kCode25 = 4;

struct CueShape {
    int64_t in = 0;
    int64_t out = 0;
    std::optional<int64_t> sp;
    std::string id = "1M01";
};

// A cue row with the cells the store reads; descriptions name the cue so that tests can tell them apart.
inline CueRow cueRow(const CueShape& shape) {
    CueRow row(cue::CellCount);
    row[cue::MxInFrames] = text::frameText(shape.in);
    row[cue::MxOutFrames] = text::frameText(shape.out);
    row[cue::MxInTc] = atfCl.backToSmpte(shape.in);
    row[cue::MxOutTc] = atfCl.backToSmpte(shape.out);
    row[cue::CueId] = shape.id;
    row[cue::Title] = shape.id + " title";
    row[cue::InDescription] = shape.id + " in";
    row[cue::OutDescription] = shape.id + " out";
    row[cue::SpFrames] = shape.sp ? text::frameText(*shape.sp) : "0";
    row[cue::SpDescription] = shape.sp ? shape.id + " sync" : "";
    row[cue::HasSp] = shape.sp ? "yesSp" : "noSp";
    row[cue::MxType] = "cU";
    row[cue::EventCount] = "0";
    return row;
}

// An event row built by hand, for tests that need rows the builder would not make; `hit` "1" marks a hit.
inline TnEventRow event(int64_t frame, const std::string& type, const std::string& description = "",
                        const std::string& beat = "", const std::string& meter = "",
                        const std::string& tempo = "", const std::string& hit = "0") {
    return {text::frameText(frame),
            atfCl.backToSmpte(frame),
            "",
            "0",
            description,
            beat,
            meter,
            tempo,
            hit,
            type};
}

class TnStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        sOTO.tcType = kCode24;
        rtCl.setFrPsec();
        installTnStoreHooks();
    }
    void TearDown() override { resetProgramWide(); }

    // Puts the cues in the cue list as they are given (callers give them in Mx In order).
    static void setCues(const std::vector<CueShape>& shapes) {
        sNA.spNtArray.clear();
        for (const auto& shape : shapes)
            sNA.spNtArray.push_back(cueRow(shape));
    }
};

} // namespace tavrine::tntest
