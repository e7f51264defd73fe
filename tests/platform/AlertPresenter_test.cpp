#include "platform/AlertPresenter.h"
#include "platform/ProgramWide.h"

#include <gtest/gtest.h>

using namespace tavrine;

TEST(ScriptedAlertPresenter, AnswersInOrderAndRemembersAlerts) {
    ScriptedAlertPresenter p;
    AlertPresenter::setCurrent(&p);
    p.answer(1);
    int first = AlertPresenter::current().runAlert({"Renumber?", "info", {"OK", "Cancel"}});
    int second = AlertPresenter::current().runAlert({"Again", "", {"OK", "Cancel"}}); // unscripted: default
    AlertPresenter::setCurrent(nullptr);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    ASSERT_EQ(p.shown().size(), 2u);
    EXPECT_EQ(p.shown()[0].messageText, "Renumber?");
    EXPECT_EQ(p.shown()[0].buttons[1], "Cancel");
}

namespace {
struct Counter {
    int n = 0;
};
TAVRINE_PROGRAM_WIDE(Counter, testCounter);
} // namespace

TEST(ProgramWide, ResetEmptiesRegisteredInstances) {
    testCounter.n = 5;
    resetProgramWide();
    EXPECT_EQ(testCounter.n, 0);
}

// The cancelling button: the one the alert names, else one titled "Cancel"; a question without either
// has none, so dismissing it can be told apart from every answer.
TEST(AlertPresenter, TheCancellingButtonIsNamedOrTitledCancel) {
    Alert named{"Quit?", "", {"Cancel Quit", "Quit Anyway"}};
    named.cancelButton = 0;
    Alert outOfRange{"Odd", "", {"OK"}};
    outOfRange.cancelButton = 3;
    const std::pair<Alert, int> cases[] = {
        {named, 0},
        {Alert{"Renumber?", "", {"Stay", "Subtract 1", "Cancel"}}, 2},
        {Alert{"Save changes?", "", {"Save", "Go on"}}, -1},
        {outOfRange, -1},
        {Alert{"Done.", "", {}}, -1},
    };
    for (const auto& [alert, cancel] : cases)
        EXPECT_EQ(cancelButtonOf(alert), cancel) << alert.messageText;
}
