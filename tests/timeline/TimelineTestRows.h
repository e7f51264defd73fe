#pragma once
// Event rows for the timeline tests: M and T events as the store writes them, generated smooth beats, and
// a fixture that starts from a fresh program.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::timeline::testrows {

using Rows = std::vector<TnEventRow>;

inline TnEventRow row(const std::string& type, const std::string& beat, const std::string& meter = "",
                      const std::string& tempo = "", int64_t frame = 0, const std::string& hit = "0",
                      const std::string& description = "") {
    TnEventRow r(tn::CellCount);
    r[tn::Frames] = text::frameText(frame);
    r[tn::Timecode] = "01:00:00:00";
    r[tn::RelTime] = "0:00.00";
    r[tn::PicEdtType] = "0";
    r[tn::Description] = description;
    r[tn::Beat] = beat;
    r[tn::Meter] = meter;
    r[tn::Tempo] = tempo;
    r[tn::Hit] = hit;
    r[tn::Type] = type;
    return r;
}

inline TnEventRow mRow(double beat, const std::string& meter = "", const std::string& tempo = "") {
    return row("M", text::shortest(beat), meter, tempo);
}

inline TnEventRow tRow(double beat, int64_t frame = 0, bool hit = false) {
    return row("T", text::shortest(beat), "", "", frame, hit ? "1" : "0");
}

inline TnEventRow generated(double beat, const std::string& tempo = "") {
    return row("M", text::shortest(beat), "", tempo, 0, "0", "tmpoBt " + text::shortest(beat));
}

// Generated beats every quarter from `from` to `to`, both included.
inline void addGenerated(Rows& rows, double from, double to) {
    for (double b = from; b <= to + 1e-9; b += 0.25)
        rows.push_back(generated(b));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }
    void TearDown() override { resetProgramWide(); }
};

} // namespace tavrine::timeline::testrows
