/*
 * Pins the texts of the notification constants and sends one notification with a number through a
 * NotificationCenter. Posters and observers meet by text alone, so a changed constant would cut
 * off anyone who uses the literal.
 */
#include "state/NotificationNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/NotificationCenter.h"

using namespace tavrine;

TEST(NotificationNames, TextsAreTheNamesOthersObserve) {
    namespace n = notification;
    const std::pair<std::string, std::string> names[] = {
        {n::closeExEditQ, "closeExEditQ"},
        {n::closingFile, "closingFile"},
        {n::closeExQInfo, "closeExQInfo"},
        {n::closeExTn, "closeExTn"},
        {n::closeCueEditors, "closeCueEditors"},
        {n::closePerCueWindows, "closePerCueWindows"},
        {n::MovieToFront, "MovieToFront"},
        {n::qInfOrEditOpnCls, "qInfOrEditOpnCls"},
        {n::tellMv, "tellMv"},
        {n::yesSp, "yesSp"},
        {n::noSp, "noSp"},
        {n::changeStart, "changeStart"},
        {n::regUndo, "regUndo"},
        {n::mvWndOpnd, "mvWndOpnd"},
        {n::mvNameToWrkPrnt, "mvNameToWrkPrnt"},
        {n::doISOadrs, "doISOadrs"},
        {n::wfRegUndo, "wfRegUndo"},
        {n::InstRegUndo, "InstRegUndo"},
        {n::loadTheMovie, "loadTheMovie"},
        {n::updateMe, "updateMe"},
        {n::updateScl, "updateScl"},
        {n::updateWfInst, "updateWfInst"},
        {n::hidePrgrmStrt, "hidePrgrmStrt"},
        {n::showPrgrmStrt, "showPrgrmStrt"},
        {n::timelineDataDidChange, "timelineDataDidChange"},
        {n::playheadFrameUpdate, "playheadFrameUpdate"},
    };
    std::set<std::string> distinct;
    for (const auto& [constant, expected] : names) {
        EXPECT_EQ(constant, expected);
        distinct.insert(constant);
    }
    // The set would shrink if two constants shared a text, which would wake the wrong observers. A
    // name added to the table raises this count too.
    EXPECT_EQ(distinct.size(), 26u);
    EXPECT_EQ(std::string(n::cueIndexKey), "cueIndex");
    EXPECT_EQ(std::string(n::absFrameKey), "absFrame");
}

TEST(NotificationNames, CarryTheirUserInfoThroughTheCenter) {
    NotificationCenter center;
    // The start value tells failures apart: -1 means the observer did not run, -2 that it ran but
    // found no integer under the key.
    int64_t received = -1;
    auto token = center.addObserver(notification::playheadFrameUpdate, [&](const Notification& note) {
        received = note.intValue(notification::absFrameKey).value_or(-2);
    });
    // Posting by literal while observing by constant proves that the text is what matches. The
    // check right after it also needs delivery to finish before post returns.
    center.post("playheadFrameUpdate", nullptr, {{notification::absFrameKey, int64_t{86400}}});
    EXPECT_EQ(received, 86400);
}
