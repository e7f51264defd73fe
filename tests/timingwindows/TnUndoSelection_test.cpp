// The Timing Notes window's selection across an undo or redo: the same event stays selected where it
// still is, whatever row it now stands on, and nothing is selected when the step took it away. What the
// buttons, Edit and Delete act on follows.

#include "timingwindows/TnInfoTestSupport.h"

#include <functional>
#include <string>

namespace tavrine::tnwtest {
namespace {

using tntest::event;

// The middle cue with more hits: M at 1000 (beat 1, 120 BPM), the sync point at 1048, "door" at 1100,
// four more from 1110 to 1140, "bang" at 1150, two more at 1180 and 1190, Mx Out at 1200. Enough that
// a row a step takes away still has a row of that number after the undo.
class TnUndoSelectionTest : public TnInfoTest {
protected:
    void SetUp() override {
        TnInfoTest::SetUp();
        sOTO.hasTimingNotes = true;
        tNA.useSmooth = true;
        tNA.showLeeway = false;
        auto& events = tNA.qsEvntsArraysArray[1];
        events.insert(events.begin() + 2,
                      {event(1100, "T", "door"), event(1110, "T", "h1"), event(1120, "T", "h2"),
                       event(1130, "T", "h3"), event(1140, "T", "h4"), event(1150, "T", "bang"),
                       event(1180, "T", "h5"), event(1190, "T", "h6")});
        tNA.refreshTnCue(1, events);
        vc->loadTnData();
        notes = tNA.tnSnapshot();
        cues = sNA.spNtArray;
    }

public:
    // The cue as SetUp left it, nothing selected, no steps.
    void reset() {
        if (sheet && sOTO.tnInfoVisible)
            sheet->closeTnInfo();
        tNA.restoreTnSnapshot(notes);
        sNA.spNtArray = cues;
        view.undo.removeAllActions();
        select({});
        vc->loadTnData();
        queue.drain();
    }
    // The row of the first event that `is`; -1 when none.
    int rowWhere(const std::function<bool(const TnEventRow&)>& is) const {
        for (size_t k = 0; k < rows().size(); ++k)
            if (is(rows()[k]))
                return static_cast<int>(k) + vc->pickupRowOffset();
        return -1;
    }
    int rowOf(const std::string& description) const {
        return rowWhere([&](const TnEventRow& e) { return e[tn::Description] == description; });
    }
    int mRowAtBeat(const std::string& beat) const {
        return rowWhere([&](const TnEventRow& e) { return e[tn::Type] == "M" && e[tn::Beat] == beat; });
    }
    // The descriptions of the events the window has selected.
    std::vector<std::string> selectedEvents() const {
        std::vector<std::string> shown;
        for (int row : view.selected) {
            const auto i = static_cast<size_t>(row - vc->pickupRowOffset());
            shown.push_back(i < rows().size() ? rows()[i][tn::Description]
                                              : "(row " + std::to_string(row) + ")");
        }
        return shown;
    }
    void addHit(int64_t frame, const std::string& description) {
        open();
        ASSERT_TRUE(type(tnctl::Timecode, tc(frame))) << tc(frame);
        sheet->textDidChange(description);
        ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::StaysOpen)
            << (alerts.shown().empty() ? "" : alerts.shown().back().messageText);
        sheet->closeTnInfo();
    }
    // A smooth region from beat 2 to 4, by the Timing Notes menu.
    void makeRegion() { ASSERT_TRUE(vc->makeSmoothRegion(2.0, 4.0, 90.0)); }
    void deleteEvent(const std::string& description) {
        select({rowOf(description)});
        vc->deleteTnEvent();
    }
    // "door" becomes "slam" and moves past "bang".
    void editDoor() {
        open({rowOf("door")});
        type(tnctl::Timecode, tc(1170));
        sheet->textDidChange("slam");
        ASSERT_EQ(sheet->enterBttnClicked(), TnEnterResult::Closed);
        if (sOTO.tnInfoVisible)
            sheet->closeTnInfo();
    }

    TnSnapshot notes;
    std::vector<CueRow> cues;
};

struct UndoSelectionCase {
    const char* name;
    std::function<void(TnUndoSelectionTest&)> step; // the step, by the window's own commands
    bool redo;                                      // undone first; the selection is made before the redo
    std::function<std::vector<int>(TnUndoSelectionTest&)> select;
    std::vector<std::string> selectedAfter; // the events selected after the undo or redo
};

TEST_F(TnUndoSelectionTest, TheSameEventStaysSelectedWhereItStillIsAndNothingOtherwise) {
    const auto region = [](TnUndoSelectionTest& t) { t.makeRegion(); };
    const auto rowOf = [](const char* description) {
        return [description](TnUndoSelectionTest& t) { return std::vector<int>{t.rowOf(description)}; };
    };
    const UndoSelectionCase cases[] = {
        {"undo of a region, its quarter row selected",
         region,
         false,
         [](TnUndoSelectionTest& t) { return std::vector<int>{t.mRowAtBeat("3.75")}; },
         {}},
        {"undo of a region, a hit after it selected", region, false, rowOf("door"), {"door"}},
        {"redo of a region, a hit after it selected", region, true, rowOf("bang"), {"bang"}},
        {"undo of an add, an event after it selected",
         [](TnUndoSelectionTest& t) { t.addHit(1036, "added"); },
         false,
         rowOf("2M01 sync"),
         {"2M01 sync"}},
        {"undo of an add, the added event selected",
         [](TnUndoSelectionTest& t) { t.addHit(1036, "added"); },
         false,
         rowOf("added"),
         {}},
        {"redo of an add, an event after it selected",
         [](TnUndoSelectionTest& t) { t.addHit(1036, "added"); },
         true,
         rowOf("door"),
         {"door"}},
        {"undo of a delete, an event after it selected",
         [](TnUndoSelectionTest& t) { t.deleteEvent("2M01 sync"); },
         false,
         rowOf("door"),
         {"door"}},
        {"redo of a delete, the deleted event selected",
         [](TnUndoSelectionTest& t) { t.deleteEvent("2M01 sync"); },
         true,
         rowOf("2M01 sync"),
         {}},
        {"undo of an edit, the edited event selected",
         [](TnUndoSelectionTest& t) { t.editDoor(); },
         false,
         rowOf("slam"),
         {"door"}},
        {"redo of an edit, the event selected",
         [](TnUndoSelectionTest& t) { t.editDoor(); },
         true,
         rowOf("door"),
         {"slam"}},
        {"undo of an add, a pair for Find Tempo selected",
         [](TnUndoSelectionTest& t) { t.addHit(1036, "added"); },
         false,
         [](TnUndoSelectionTest& t) {
             return std::vector<int>{0, t.rowOf("bang")};
         },
         {"2M01 in", "bang"}},
    };
    for (const UndoSelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.step(*this);
        ASSERT_TRUE(view.undo.canUndo());
        if (c.redo)
            view.undo.undo();
        const std::vector<int> chosen = c.select(*this);
        ASSERT_FALSE(chosen.empty());
        ASSERT_GE(chosen.front(), 0);
        select(chosen);
        if (c.redo)
            view.undo.redo();
        else
            view.undo.undo();
        EXPECT_EQ(selectedEvents(), c.selectedAfter);
        const std::string title = c.selectedAfter.empty()       ? "Add Event"
                                  : c.selectedAfter.size() == 1 ? "Edit Event"
                                                                : "Find Tempo";
        EXPECT_EQ(view.addEditTitle, title);
        EXPECT_EQ(sOTO.tnSlctnExsts, !c.selectedAfter.empty());
        // Edit and Delete act on the event the window shows selected.
        if (c.selectedAfter.size() == 1) {
            const auto acted = static_cast<size_t>(tNA.slctdEvent);
            EXPECT_TRUE(acted < rows().size() && rows()[acted][tn::Description] == c.selectedAfter.front())
                << "Edit and Delete act on event " << tNA.slctdEvent;
        }
    }
}

} // namespace
} // namespace tavrine::tnwtest
