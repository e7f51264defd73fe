/*
 * Checks the Master Cue List: how its rows are divided among printed pages, and how its window's
 * controller shows cues and reacts to keys and notifications. The layout tests pass plain row
 * heights to the mqlprint functions and read the result from return values or from sOTO. The
 * controller tests build on the spotting-notes fixture, put cues into sNA with sortSpNtArray, and
 * then look at the controller's texts or at what it told a fake view that records its calls.
 */
#include "exports/MasterCueList.h"

#include "../spotting/SnFixture.h"

using namespace tavrine;

namespace {

using Heights = std::vector<double>;

TEST(MqlPrintLayout, Pages) {
    struct Case {
        const char* name;
        Heights rows;
        Heights pages;
        std::vector<double> tops;
    };
    const auto rowsOf = [](size_t n, double h) { return Heights(n, h); };
    Heights oversize{20, 900, 20};
    // Page one holds the 174-point header plus at most 501 points of rows. So of sixty rows of 20,
    // 25 go on page one (500 + 174 = 674), 34 on page two (680) and the last on page three. A row
    // taller than a page gets a page to itself, and when the very first row is too tall for page
    // one, that page keeps just its header (174).
    const Case cases[] = {
        {"one cue", {18}, {192}, {0}},
        {"exactly 501 points", {500, 1}, {675}, {0}},
        {"just over 501 points", {500, 2}, {674, 2}, {0, 674}},
        {"sixty rows of 20", rowsOf(60, 20), {674, 680, 20}, {0, 674, 1354}},
        {"thirty rows of 20", rowsOf(30, 20), {674, 100}, {0, 674}},
        {"a row taller than a page", oversize, {194, 900, 20}, {0, 194, 1094}},
        {"a first row taller than page one", {600, 10}, {174, 610}, {0, 174}},
    };
    for (const Case& c : cases) {
        resetProgramWide();
        ASSERT_TRUE(mqlprint::layOutMqlPages(c.rows)) << c.name;
        EXPECT_EQ(sOTO.mqlPageHeightsArr, c.pages) << c.name;
        ASSERT_EQ(sOTO.mqlPageRects.size(), c.tops.size()) << c.name;
        for (size_t i = 0; i < c.tops.size(); ++i)
            EXPECT_EQ(sOTO.mqlPageRects[i], (PageRect{0, c.tops[i], 612, c.pages[i]})) << c.name << " " << i;
        double rows = 0;
        for (double h : c.rows)
            rows += h;
        EXPECT_EQ(sOTO.mqlTblHt, rows) << c.name;
        EXPECT_EQ(sOTO.mqlTotHt, rows + 174) << c.name;
    }
}

TEST(MqlPrintLayout, AnEmptyListLaysOutNothing) {
    resetProgramWide();
    // The value 1 stands for an earlier layout, which a refused one must leave alone.
    sOTO.mqlPageHeightsArr = {1};
    EXPECT_FALSE(mqlprint::layOutMqlPages({}));
    EXPECT_EQ(sOTO.mqlPageHeightsArr, Heights{1});
}

TEST(MqlPrintLayout, EveryRowLandsOnExactlyOnePageWithinItsRoom) {
    Heights rows;
    // Heights run from 14 to 36, so no row is taller than a page and the limits below hold without
    // exception.
    for (int i = 0; i < 200; ++i)
        rows.push_back(14 + (i * 7) % 23);
    const auto one = mqlprint::giveMePgOneRows(rows);
    const Heights pages = mqlprint::giveMePgHts(rows, one.rows, one.height);
    // The first page's height includes the header band, which holds no rows. The heights are whole
    // numbers, so the sums are exact, and a row lost or placed twice would make them differ.
    double placed = pages.front() - mqlprint::headerBand;
    EXPECT_LE(placed, mqlprint::pageOneRows);
    for (size_t p = 1; p < pages.size(); ++p) {
        EXPECT_LE(pages[p], mqlprint::laterPageRows) << p;
        placed += pages[p];
    }
    double total = 0;
    for (double h : rows)
        total += h;
    EXPECT_EQ(placed, total);
}

TEST(MqlPrintLayout, HeaderAndFooterTexts) {
    EXPECT_EQ(mqlprint::pageFooter("Picture", "WP 3", 3), "Picture, WP 3 p.3");
    EXPECT_EQ(mqlprint::pageHeader(3), "3");
    EXPECT_EQ(mqlprint::pageFooter("", "", 3), ",  p.3");
}

struct FakeMqlView : MqlView {
    bool visible = false;
    int closes = 0;
    std::optional<size_t> selectedLine;
    bool isVisible() const override { return visible; }
    void selectLine(size_t line) override { selectedLine = line; }
    void closeWindow() override {
        ++closes;
        visible = false;
    }
};

class MasterCueListTest : public sntest::SNViewControllerTest {
protected:
    void SetUp() override {
        SNViewControllerTest::SetUp();
        mql.viewDidLoad();
    }
    // mqlView is declared before mql because members are built in that order and mql is given it.
    FakeMqlView mqlView;
    MasterCueListViewController mql{mqlView};
};

TEST_F(MasterCueListTest, UsageOfASingleMusicType) {
    std::vector<CueRow> rows = {sntest::makeCue(1000, 2000, "1M1"), sntest::makeCue(3000, 3500, "1M2")};
    sNA.sortSpNtArray(rows);
    const MqlUsageTexts u = MasterCueListViewController::usageTexts();
    EXPECT_EQ(u.counts[0], "2");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(u.counts[i], "0") << i;
    EXPECT_EQ(mql.numberOfRows(), 2u);
    EXPECT_EQ(mql.cellText(1, mqlGrid::CueId).string(), "1M2");
    EXPECT_EQ(mql.cellText(2, 0).string(), "") << "past the last line";
}

TEST_F(MasterCueListTest, KeysMoveTheSelectedLineOneCueAtATime) {
    std::vector<CueRow> rows = {sntest::makeCue(1000, 2000, "1M1"), sntest::makeCue(3000, 3500, "1M2"),
                                sntest::makeCue(5000, 5500, "1M3")};
    sNA.sortSpNtArray(rows);
    const std::pair<ListMove, size_t> steps[] = {
        {ListMove::Previous, 0}, {ListMove::Next, 1}, {ListMove::Next, 2},    {ListMove::Next, 2},
        {ListMove::First, 0},    {ListMove::Last, 2}, {ListMove::Previous, 1}};
    int n = 0;
    for (const auto& [move, line] : steps) {
        mql.moveLineSelection(move);
        EXPECT_EQ(mqlView.selectedLine, line) << "step " << n;
        EXPECT_EQ(mql.selectedLine(), line) << "step " << n;
        ++n;
    }
}

TEST_F(MasterCueListTest, FrameRateField) {
    const std::pair<int, std::string> cases[] = {{1, "TC: 23.976"}, {3, "TC: 29.97 DF"}, {5, "TC: 24"}};
    for (const auto& [code, text] : cases) {
        sOTO.tcType = code;
        EXPECT_EQ(MasterCueListViewController::headerTexts().tcFormat, text) << code;
    }
}

TEST_F(MasterCueListTest, UpdateMeReopensOnlyAVisibleWindow) {
    sOTO.tcType = 5;
    std::vector<CueRow> rows = {sntest::makeCue(1000, 2000, "1M1")};
    sNA.sortSpNtArray(rows);
    int opened = 0;
    struct Sn : SnVcStuff {
        int* opened;
        void loadList() override {}
        void enterSavedTime() override {}
        void showMqlView() override { ++*opened; }
    } sn;
    sn.opened = &opened;
    sNA.snDelegate = &sn;
    // The counts are read straight after the post, so the controller must act before post returns.
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(opened, 0) << "a closed window stays closed";
    mqlView.visible = true;
    NotificationCenter::defaultCenter().post(notification::updateMe);
    EXPECT_EQ(mqlView.closes, 1);
    EXPECT_EQ(opened, 1);
    // sn ends with this test while sNA lives on, so the pointer to it is cleared.
    sNA.snDelegate = nullptr;
}

TEST_F(MasterCueListTest, TheSpottingNotesOpenItOnlyWithCues) {
    vc.showMqlView();
    std::vector<CueRow> rows = {sntest::makeCue(1000, 2000, "1M1")};
    sNA.sortSpNtArray(rows);
    EXPECT_EQ(view.mqlOpens, 0);
    vc.showMqlView();
    EXPECT_EQ(view.mqlOpens, 1);
}

TEST_F(MasterCueListTest, ClosingFileClosesAndVisibilityFollows) {
    mql.viewDidAppear();
    EXPECT_TRUE(sOTO.mqlVisible);
    mqlView.visible = true;
    NotificationCenter::defaultCenter().post(notification::closingFile);
    // The fake's closeWindow reports nothing back to the controller, so the disappearance is
    // called by hand; mqlVisible follows this call.
    mql.viewDidDisappear();
    EXPECT_EQ(mqlView.closes, 1);
    EXPECT_FALSE(sOTO.mqlVisible);
}

TEST_F(MasterCueListTest, Title) {
    EXPECT_EQ(MasterCueListViewController::windowTitle("Picture"), "Picture: Master Cue List");
    EXPECT_EQ(MasterCueListViewController::windowTitle(""), ": Master Cue List");
}

} // namespace
