#pragma once
// Event rows for the tempo-map tests, written the way the store writes them, and a fixture that starts
// every test from a fresh program at 24 fps.

#include <gtest/gtest.h>

#include <string>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::testrows {

inline TnEventRow mEvent(const std::string& beat, const std::string& tempo = "", int64_t frame = 0,
                         const std::string& meter = "", const std::string& description = "") {
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = text::frameText(frame);
    row[tn::PicEdtType] = "0";
    row[tn::Description] = description;
    row[tn::Beat] = beat;
    row[tn::Meter] = meter;
    row[tn::Tempo] = tempo;
    row[tn::Hit] = "0";
    row[tn::Type] = "M";
    return row;
}

inline TnEventRow tEvent(int64_t frame, const std::string& beat = "", const std::string& description = "") {
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = text::frameText(frame);
    row[tn::PicEdtType] = "0";
    row[tn::Description] = description;
    row[tn::Beat] = beat;
    row[tn::Hit] = "1";
    row[tn::Type] = "T";
    return row;
}

// A smooth region's quarter beats for the whole beats first..last: generated M events at .25, .5, .75.
inline std::vector<TnEventRow> quarterBeats(int first, int last, int64_t frame = 0) {
    std::vector<TnEventRow> rows;
    for (int b = first; b <= last; ++b) {
        for (double q : {0.25, 0.5, 0.75}) {
            const std::string beat = text::fixed2(b + q);
            rows.push_back(mEvent(beat, "100.0", frame, "", "tmpoBt " + beat));
        }
    }
    return rows;
}

// Frame-rate codes.
inline constexpr int code23976 = 1, code2997 = 2, code25 = 4, code24 = 5;

class TempoMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        setRate(code24);
    }
    static void setRate(int code) {
        sOTO.tcType = code;
        rtCl.setFrPsec();
    }
};

} // namespace tavrine::testrows
