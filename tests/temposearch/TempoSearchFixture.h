/*
 * Gives the tempo search tests a common start on the program-wide objects: a test writes events
 * into tNA and search bounds into tSA, and the row builders supply the cells. State is reset
 * before and after each test, so nothing carries over. Timecodes follow the current rate, so
 * setRate has to come before rows are built.
 */
#pragma once
// A fresh program at 24 fps with the timing-notes store following the cue list, and event rows written
// the way the store writes them, for the tempo search's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MainQueue.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::srchtest {

inline constexpr int code23976 = 1, code2997 = 2, code25 = 4, code24 = 5, code30 = 6;

inline TnEventRow eventRow(const std::string& type, int64_t frame, const std::string& beat = "",
                           const std::string& tempo = "", bool hit = false,
                           const std::string& description = "", const std::string& meter = "") {
    // The relative time is not filled in here; a test that reads it has to let the result code
    // compute it.
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
    row[tn::PicEdtType] = "0";
    row[tn::Description] = description;
    row[tn::Beat] = beat;
    row[tn::Meter] = meter;
    row[tn::Tempo] = tempo;
    row[tn::Hit] = hit ? "1" : "0";
    row[tn::Type] = type;
    return row;
}

inline TnEventRow mRow(int64_t frame, const std::string& beat, const std::string& tempo = "",
                       const std::string& meter = "", const std::string& description = "") {
    return eventRow("M", frame, beat, tempo, false, description, meter);
}

inline TnEventRow hitRow(int64_t frame, bool checked = true, const std::string& description = "") {
    return eventRow("T", frame, "", "", checked, description);
}

class TempoSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        MainQueue::setMain(&queue);
        setRate(code24);
        installTnStoreHooks();
    }
    void TearDown() override {
        // The queue is a member of this fixture and dies with it, so the main queue pointer must
        // be dropped first.
        MainQueue::setMain(nullptr);
        resetProgramWide();
    }
    static void setRate(int code) {
        sOTO.tcType = code;
        // setFrPsec takes no argument and works from the code just stored, so the order matters.
        rtCl.setFrPsec();
    }
    // Cue 0 with these events, searched over its whole length.
    static void searchCue(std::vector<TnEventRow> events) {
        tNA.qsEvntsArraysArray = {std::move(events)};
        tSA.q = 0;
        const auto& rows = tNA.qsEvntsArraysArray[0];
        // Needs at least one event, in frame order, with readable frames in the first and last
        // row, since both results are dereferenced unchecked.
        tSA.qStartFrms = *text::parseInt(rows.front()[tn::Frames]);
        tSA.qEndFrms = *text::parseInt(rows.back()[tn::Frames]);
    }

    ManualMainQueue queue;
};

} // namespace tavrine::srchtest
