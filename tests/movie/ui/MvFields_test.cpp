// The movie window's start, frame and pre-roll fields under the forms' rules, driven by real keys and
// clicks: each is checked whenever it is left, a refusal holds the Tab and leaves a click where it
// landed, and Return checks before it goes on.

#include "../FakePlayer.h"
#include "app/ui/ShellFixture.h"

#include "movie/MovieFindAndOpen.h"
#include "movie/ui/MvWindow.h"
#include "platform/TextNumbers.h"
#include "spotting/ui/SnWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

struct OnePanelAnswer : MovieFileChooser {
    std::optional<std::string> answer;
    std::optional<std::string> chooseMovie(const std::string&) override { return std::exchange(answer, {}); }
};

enum class Field { Start, FrameAddress, PreRoll };
enum class Leave { Tab, Click, Return };

struct FieldCase {
    const char* name;
    Field field;
    const char* typed;
    Leave leave;
    const char* focus; // where the keyboard is afterwards
    std::string held;  // what the field's entry left: the address button, the start, or the pre-roll
    size_t alerts;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class MvFields : public ShellTest, public ::testing::WithParamInterface<FieldCase> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MvWindow::setPlayerFactory([](QWidget*) {
            return MoviePlayerParts{std::make_unique<movietest::FakePlayer>(), nullptr};
        });
    }
    void TearDown() override {
        MvWindow::setPlayerFactory(nullptr);
        ShellTest::TearDown();
    }

    // A document of two cues (at frames 1000 and 2000) with its movie shown, its start not entered yet.
    MvWindow* showMovie() {
        Document* doc = open(makeDocument("fields.tavrine", 2));
        if (!doc)
            return nullptr;
        const QString file = path("m.mov");
        QFile movie(file);
        if (!movie.open(QIODevice::WriteOnly))
            return nullptr;
        movie.write("movie");
        movie.close();
        panel.answer = file.toStdString();
        mFAO.chooser = &panel;
        doc->snViewCntrlrDoc()->findChild<QAction*>("showMvView")->trigger();
        MvWindow* window = doc->mvWindow();
        if (window)
            QApplication::setActiveWindow(window);
        return window;
    }

    static void trigger(MvWindow& w, const char* name) {
        for (QAction* action : w.contextMenu()->actions())
            if (action->objectName() == name)
                action->trigger();
    }

    static QLineEdit* line(MvWindow& w, const char* name) { return w.findChild<QLineEdit*>(name); }

    // Brings `field` to where the user types into it: the start of a new movie, or the context menu's
    // frame address or pre-roll once the start is in.
    static QLineEdit* reach(MvWindow& w, Field field) {
        if (field == Field::Start)
            return line(w, "mvStartFld");
        QLineEdit* start = line(w, "mvStartFld");
        start->setFocus();
        QTest::keyClicks(start, "00:00:10:00");
        QTest::keyClick(start, Qt::Key_Return);
        w.findChild<QPushButton*>("tcAdrsBtn")->click();
        if (field == Field::FrameAddress) {
            trigger(w, "cntxtSetFrameAddress");
            return line(w, "defineFrFld");
        }
        trigger(w, "cntxtSetPreRoll");
        return line(w, "preRollSecsFld");
    }

    static std::string held(MvWindow& w, Field field) {
        switch (field) {
        case Field::Start: {
            const auto* button = w.findChild<QPushButton*>("tcAdrsBtn");
            return button->isEnabled() ? button->text().toStdString() : "off";
        }
        case Field::FrameAddress:
            return sOTO.mvSmpteStrt;
        case Field::PreRoll:
            return text::integer(sOTO.preRollSecs);
        }
        return {};
    }

    OnePanelAnswer panel;
};

TEST_P(MvFields, CheckedWhenLeft) {
    const FieldCase& c = GetParam();
    MvWindow* w = showMovie();
    ASSERT_NE(w, nullptr);
    QLineEdit* field = reach(*w, c.field);
    ASSERT_TRUE(field && field->isEnabled());
    alerts.clear();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, c.typed);
    switch (c.leave) {
    case Leave::Tab:
        QTest::keyClick(field, Qt::Key_Tab);
        break;
    case Leave::Click:
        QTest::mouseClick(w->findChild<QWidget*>("moviePicture"), Qt::LeftButton);
        break;
    case Leave::Return:
        QTest::keyClick(field, Qt::Key_Return);
        break;
    }
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus ? focus->objectName().toStdString() : "(none)", c.focus);
    EXPECT_EQ(held(*w, c.field), c.held);
    EXPECT_EQ(alerts.shown().size(), c.alerts);
}

using enum Field;
using enum Leave;
// clang-format off
const FieldCase kFields[] = {
    {"StartTabbedOutOfIsTaken", Start, "01000000", Tab, "tcAdrsBtn", "Movie Start", 0},
    {"StartClickedOutOfIsTaken", Start, "01000000", Click, "moviePicture", "Movie Start", 0},
    {"StartRefusedHoldsTheTab", Start, "99999999", Tab, "mvStartFld", "off", 1},
    {"StartRefusedLeavesTheClickWhereItLanded", Start, "99999999", Click, "moviePicture", "off", 1},
    {"StartReturnChecks", Start, "01000000", Return, "mvStartFld", "Movie Start", 0},
    {"FrameAddressTabbedOutOfIsSet", FrameAddress, "00:00:20:00", Tab, "moviePicture", "00:00:20:00", 0},
    {"FrameAddressRefusedHoldsTheTab", FrameAddress, "99999999", Tab, "defineFrFld", "00:00:10:00", 1},
    {"PreRollTabbedOutOfIsStored", PreRoll, "4", Tab, "mxInBtn", "4", 0},
    {"PreRollClickedOutOfIsStored", PreRoll, "4", Click, "moviePicture", "4", 0},
    {"PreRollRefusedHoldsTheTab", PreRoll, "-3", Tab, "preRollSecsFld", "0", 1},
    {"PreRollReturnGoesBackToTheMovie", PreRoll, "4", Return, "moviePicture", "4", 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Movie, MvFields, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape in a field opened for an entry abandons it: nothing typed is stored, the field closes as it
// was, the keyboard goes back to the movie, and leaving afterwards stores nothing either.
struct EscapeCase {
    const char* name;
    const char* command; // the context menu's item that opens the field
    const char* field;
    const char* typed;
    std::string (*held)(); // what an entry would have changed
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class MvFieldEscape : public MvFields {};

std::string movieStart() {
    return sOTO.mvSmpteStrt;
}

std::string programStart() {
    return sOTO.mvPrgrmStrt;
}

std::string preRoll() {
    return text::integer(sOTO.preRollSecs);
}

TEST_F(MvFieldEscape, EscapeAbandonsTheEntry) {
    // clang-format off
    const EscapeCase cases[] = {
        {"PreRoll", "cntxtSetPreRoll", "preRollSecsFld", "5", preRoll},
        {"FrameAddress", "cntxtSetFrameAddress", "defineFrFld", "00:00:20:00", movieStart},
        {"ProgramStart", "cntxtSetPrgrmStrt", "defineFrFld", "00:00:20:00", programStart},
        {"ChangeMovieStart", "cntxtMvStart", "mvStartFld", "00:00:20:00", movieStart},
    };
    // clang-format on
    MvWindow* w = showMovie();
    ASSERT_NE(w, nullptr);
    reach(*w, Field::Start);
    QLineEdit* start = line(*w, "mvStartFld");
    start->setFocus();
    QTest::keyClicks(start, "00:00:10:00");
    QTest::keyClick(start, Qt::Key_Return);
    w->findChild<QPushButton*>("tcAdrsBtn")->click();
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.held();
        const QString shownBefore = line(*w, c.field)->text();
        const bool enabledBefore = line(*w, c.field)->isEnabled();
        alerts.clear();
        alerts.answer(1); // Stay, where the cues are asked about
        trigger(*w, c.command);
        QLineEdit* field = line(*w, c.field);
        ASSERT_TRUE(field->isEnabled());
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(field->isEnabled(), enabledBefore);
        EXPECT_EQ(field->text(), shownBefore);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName().toStdString() : "(none)", "moviePicture");
        if (focus)
            QTest::keyClick(focus, Qt::Key_Tab);
        EXPECT_EQ(c.held(), before);
        EXPECT_TRUE(w->findChild<QPushButton*>("tcAdrsBtn")->isEnabled());
    }
}

} // namespace
