#pragma once
// A reel of cues with timing notes, pickup bars and stored versions, and the timing-notes half of the
// cue editor's Enter: the edited row is rewritten, the reel cues the scope reaches are moved, the list is
// sorted, then the cue's timing notes are conformed, re-derived and committed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/CueId.h"
#include "timingnotes/TnStoreCells.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine::tntest {

// The edited cue and where its events start.
inline constexpr int kEdited = 2;
inline constexpr int64_t kIn = 2000, kSp = 2300, kOut = 2600;

class TnConformReel : public TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        setCues({{200, 600, {}, "3M01"},
                 {1000, 1480, 1200, "1M01"},
                 {kIn, kOut, kSp, "1M02"},
                 {3000, 3500, {}, "1M03"},
                 {4000, 4400, {}, "2M01"},
                 {5000, 5400, {}, "1M04"}});
        tNA.makeAllDefaultTn();
        // 120 bpm from beat 1 (12 frames a beat), 90 from beat 21, 100 from beat 26.
        TnEventList events = {event(kIn, "M", "1M02 in", "1", "4/4", "120"),
                              event(2150, "T", "door"),
                              event(2240, "M", "", "21", "", "90"),
                              event(kSp, "T", "1M02 sync"),
                              event(2320, "M", "strings", "26", "3/4", "100"),
                              event(2450, "T", "crash"),
                              event(kOut, "T", "1M02 out")};
        tNA.qsEvntsArraysArray[kEdited] = events;
        ASSERT_TRUE(tNA.giveMeAllBtSyncsFromFrame(kEdited, false, 1).empty());
        for (int q : {1, kEdited, 3})
            tNA.pickupEvents[q] = event(0, "M", "Pickup Bar", "0", "2/4");
        for (int q = 0; q < static_cast<int>(tNA.qsEvntsArraysArray.size()); ++q)
            tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[q]);
        original = tNA.qsEvntsArraysArray[kEdited];
        // Stored versions: 1 is the live map, 2 has a late hit at 2550; 3 is live.
        tNA.addTnVersion(kEdited);
        tNA.addTnVersion(kEdited);
        auto& late = tNA.tnVersions[kEdited][1].events;
        late.insert(late.end() - 1, event(2550, "T", "late hit"));
        tNA.addTnVersion(1);
        tNA.addTnVersion(3);
        tNA.addTnVersion(5);
    }

    static TnConformEdit editOf(int64_t newIn, int64_t newSp, int64_t newOut, int64_t diff) {
        TnConformEdit edit{kIn, newIn, kOut, newOut, false};
        edit.origSpAtf = kSp;
        edit.newSpAtf = newSp;
        edit.diff = diff;
        edit.qIdReel = "1";
        return edit;
    }

    // The cue editor moves a neighbour's row by -diff.
    static void shiftCueRow(int k, int64_t diff) {
        CueRow row = sNA.spNtArray[k];
        auto frame = [&](size_t i) { return text::parseInt(row[i]).value_or(0) - diff; };
        sNA.buildCueArray(frame(cue::MxInFrames), frame(cue::MxOutFrames), row[cue::CueId], row[cue::Title],
                          row[cue::InDescription], row[cue::OutDescription], row[cue::Note], row[cue::Usage],
                          frame(cue::SpFrames), row[cue::SpDescription], row[cue::HasSp] == "yesSp",
                          row[cue::MxType],
                          static_cast<int>(text::parseInt(row[cue::EventCount]).value_or(0)));
        sNA.spNtArray[k] = sNA.cueArray;
    }

    static void shiftReelRows(int q, int step, int64_t diff) {
        for (int k = q + step; k >= 0 && k < static_cast<int>(sNA.spNtArray.size()); k += step) {
            if (cueid::giveMeReel(sNA.spNtArray[k][cue::CueId]) != "1")
                break;
            shiftCueRow(k, diff);
        }
    }

    // The Enter of the cue editor from its order checks on, for cue q edited in `scope`. Returns the
    // refusal, before anything has changed.
    static std::string enter(int q, int scope, int anchor, TnConformEdit edit, bool hasSp = true) {
        if (auto refusal = tNA.cnfrmRefusal(q, scope, anchor, edit); !refusal.empty())
            return refusal;
        const CueRow row = sNA.spNtArray[q];
        sNA.buildCueArray(edit.newInAtf, edit.newOutAtf, row[cue::CueId], row[cue::Title],
                          row[cue::InDescription], row[cue::OutDescription], row[cue::Note], row[cue::Usage],
                          edit.newSpAtf, row[cue::SpDescription], hasSp, row[cue::MxType],
                          static_cast<int>(text::parseInt(row[cue::EventCount]).value_or(0)));
        sNA.spNtArray[q] = sNA.cueArray;
        if (scope >= 3 && scope <= 6)
            shiftReelRows(q, 1, edit.diff);
        if (scope == 6)
            shiftReelRows(q, -1, edit.diff);
        sNA.sortSpNtArray(sNA.spNtArray);

        auto& events = tNA.qsEvntsArraysArray[q];
        events.back()[tn::Description] = row[cue::OutDescription];
        if (edit.spJustCreated)
            tNA.addSpTEvent(q, edit);
        if (edit.spJustRemoved)
            tNA.removeSpTEvent(q, edit);
        if (auto refusal = tNA.cnfrmEditedQTn(q, scope, anchor, edit); !refusal.empty())
            return refusal;
        tNA.rfrshAllTnTexts();
        tNA.syncTnDscrptsWithCue(q);
        if (!tNA.qsEvntsArraysArray[q].front()[tn::Tempo].empty()) {
            if (tNA.hasMEvents(q))
                tNA.giveMeAllFrmSyncsFromBt(q, false, 0);
            tNA.giveMeAllBtSyncsFromFrame(q, false, 1);
        }
        tNA.refreshTnCue(q, tNA.qsEvntsArraysArray[q]);
        return {};
    }

    static std::vector<int64_t> framesOf(const TnEventList& events) {
        std::vector<int64_t> frames;
        for (const auto& e : events)
            frames.push_back(text::parseInt(e[tn::Frames]).value_or(-1));
        return frames;
    }

    static std::vector<std::string> column(const TnEventList& events, size_t index) {
        std::vector<std::string> cells;
        for (const auto& e : events)
            cells.push_back(e[index]);
        return cells;
    }

    TnEventList original; // the edited cue's events before the edit
};

} // namespace tavrine::tntest
