// The forms' rules without widgets: a form of two fields, A and B, whose checks and default button
// are scripted, fed the keys and focus changes a user makes. A may be blank.

#include "platform/ui/FormRules.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace tavrine;

namespace {

enum class Ev {
    TabA,         // Tab in A
    ReturnA,      // Return in A
    LeaveA,       // A loses the keyboard otherwise (a click elsewhere)
    EnterB,       // B gets the keyboard
    LeaveB,       //
    ClickFromA,   // the default button clicked while A has the keyboard
    ClickNoField, // the default button clicked while no field has it
    EditA,        // the user types into A
    ReturnB,      // Return in B
    ReturnOther,  // Return on a control that is no field (a check box, a pop-up)
};

struct Script {
    bool acceptsA = true;
    bool buttonOn = true;
    std::optional<bool> checkSetsButton; // the check turns the default button on or off
    bool alertTakesKeyboard = false;     // the check's alert makes both fields lose the keyboard
    bool pressMovesKeyboard = false;     // the default button sends the keyboard elsewhere
    bool blankA = false;                 // A holds nothing
};

struct RulesCase {
    const char* name;
    Script script;
    std::vector<Ev> events;
    size_t checksA, checksB;
    int presses;
    std::optional<bool> lastTabMovesOn; // what the last Tab answered
};

void PrintTo(const RulesCase& c, std::ostream* os) {
    *os << c.name;
}

class FormRulesTable : public ::testing::TestWithParam<RulesCase> {};

TEST_P(FormRulesTable, ChecksPressesAndTabs) {
    const RulesCase& c = GetParam();
    FormRules rules;
    size_t checksA = 0, checksB = 0;
    int presses = 0;
    bool buttonOn = c.script.buttonOn;
    FormRules::Field a = 0, b = 0;
    rules.setDefaultButton([&] { return buttonOn; },
                           [&] {
                               ++presses;
                               if (c.script.pressMovesKeyboard)
                                   rules.left(a);
                           });
    a = rules.addField(
        [&] {
            ++checksA;
            if (c.script.checkSetsButton)
                buttonOn = *c.script.checkSetsButton;
            if (c.script.alertTakesKeyboard) {
                rules.left(a);
                rules.left(b);
            }
            return c.script.acceptsA;
        },
        [&] { return c.script.blankA; });
    b = rules.addField([&] {
        ++checksB;
        return true;
    });
    std::optional<bool> lastTab;
    for (Ev e : c.events) {
        switch (e) {
        case Ev::TabA:
            lastTab = rules.tab(a);
            break;
        case Ev::ReturnA:
            rules.returnKey(a);
            break;
        case Ev::LeaveA:
            rules.left(a);
            break;
        case Ev::EnterB:
            rules.entered();
            break;
        case Ev::LeaveB:
            rules.left(b);
            break;
        case Ev::ClickFromA:
            rules.clickDefault(a);
            break;
        case Ev::ClickNoField:
            rules.clickDefault(std::nullopt);
            break;
        case Ev::EditA:
            rules.edited(a);
            break;
        case Ev::ReturnB:
            rules.returnKey(b);
            break;
        case Ev::ReturnOther:
            rules.returnElsewhere();
            break;
        }
    }
    EXPECT_EQ(checksA, c.checksA);
    EXPECT_EQ(checksB, c.checksB);
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(lastTab, c.lastTabMovesOn);
    EXPECT_EQ(rules.checksRun(), checksA + checksB);
    EXPECT_FALSE(rules.busy());
}

using enum Ev;
const Script kPlain{};
const Script kRefuses{.acceptsA = false};
const Script kButtonOff{.buttonOn = false};
const Script kCheckOn{.buttonOn = false, .checkSetsButton = true};
const Script kCheckOff{.checkSetsButton = false};
const Script kAlert{.acceptsA = false, .alertTakesKeyboard = true};
const Script kPressMoves{.pressMovesKeyboard = true};
const Script kBlank{.blankA = true};
const Script kBlankRefused{.acceptsA = false, .blankA = true};

const RulesCase kRules[] = {
    {"TabChecksOnceAndMovesOn", kPlain, {TabA, LeaveA, EnterB}, 1, 0, 0, true},
    {"RefusedTabKeepsTheKeyboard", kRefuses, {TabA}, 1, 0, 0, false},
    {"RefusedTabThenAClickChecksAgain", kRefuses, {TabA, LeaveA}, 2, 0, 0, false},
    {"EveryLeaveChecksChangedOrNot", kPlain, {LeaveA, EnterB, LeaveB, LeaveA}, 2, 1, 0, std::nullopt},
    {"StaleTabMarkEndsWithTheNextField", kPlain, {TabA, EnterB, LeaveA}, 2, 0, 0, true},
    {"ReturnChecksThenPresses", kPlain, {ReturnA}, 1, 0, 1, std::nullopt},
    {"RefusedReturnEndsThere", kRefuses, {ReturnA}, 1, 0, 0, std::nullopt},
    {"ReturnLeavesAnOffButtonAlone", kButtonOff, {ReturnA}, 1, 0, 0, std::nullopt},
    {"TheButtonAsTheCheckLeftIt", kCheckOn, {ReturnA}, 1, 0, 1, std::nullopt},
    {"CheckTurningTheButtonOffStopsIt", kCheckOff, {ReturnA}, 1, 0, 0, std::nullopt},
    {"AlertTakingTheKeyboard", kAlert, {LeaveA, ReturnA, TabA}, 3, 0, 0, false},
    {"ClickOnTheButtonIsReturn", kPlain, {ClickFromA}, 1, 0, 1, std::nullopt},
    {"ClickAfterARefusalPressesNothing", kRefuses, {ClickFromA}, 1, 0, 0, std::nullopt},
    {"ClickWithNoFieldJustPresses", kRefuses, {ClickNoField}, 0, 0, 1, std::nullopt},
    {"ButtonMovingTheKeyboard", kPressMoves, {ReturnA, ClickFromA}, 2, 0, 2, std::nullopt},
    {"ReturnOnAnotherControlPresses", kPlain, {ReturnOther}, 0, 0, 1, std::nullopt},
    {"ReturnOnAnotherControlLeavesAnOffButtonAlone", kButtonOff, {ReturnOther}, 0, 0, 0, std::nullopt},
    {"UntouchedBlankLeftRaisesNothing", kBlankRefused, {TabA, LeaveA, EnterB, LeaveA}, 0, 0, 0, true},
    {"TypedIntoBlankIsCheckedWhenLeft", kBlankRefused, {EditA, TabA}, 1, 0, 0, false},
    {"UntouchedBlankIsJudgedAtItsReturn", kBlankRefused, {ReturnA}, 1, 0, 0, std::nullopt},
    {"UntouchedBlankIsJudgedAtReturnInAnotherField", kBlankRefused, {ReturnB}, 1, 1, 0, std::nullopt},
    {"UntouchedBlankIsJudgedAtReturnOnAnotherControl", kBlankRefused, {ReturnOther}, 1, 0, 0, std::nullopt},
    {"UntouchedBlankIsJudgedAtAClickOnTheButton", kBlankRefused, {ClickNoField}, 1, 0, 0, std::nullopt},
    {"UntouchedBlankAcceptedAtReturnPresses", kBlank, {ReturnOther}, 1, 0, 1, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Forms, FormRulesTable, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Escape in a field that can be cancelled: the cancel runs and no check, not even for the leave the
// cancel itself causes; typed text is forgotten, so a blank field waits again. A cancel with nothing to
// abandon leaves the key to the window, and a field without a cancel never takes it.
TEST(FormRulesEscape, CancelsWithoutChecking) {
    struct Case {
        const char* name;
        bool cancelAbandons;
        bool hasCancel;
        bool taken;
        int cancels;
    };
    const Case cases[] = {
        {"Abandons", true, true, true, 1},
        {"NothingOpen", false, true, false, 1},
        {"NoCancel", true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormRules rules;
        int checks = 0, cancels = 0;
        bool blank = true;
        const auto field = rules.addField([&] { return ++checks, true; }, [&] { return blank; });
        if (c.hasCancel)
            rules.setCancel(field, [&] {
                ++cancels;
                rules.left(field); // the field closes and loses the keyboard
                return c.cancelAbandons;
            });
        rules.edited(field);
        EXPECT_EQ(rules.escapeKey(field), c.taken);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(checks, 0);
        rules.left(field); // blank again: waits if the typing was abandoned
        EXPECT_EQ(checks, c.taken ? 0 : 1);
    }
}

} // namespace
