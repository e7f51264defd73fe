/*
 * Checks the rules behind the shell's menus, quit question and file alerts as plain function
 * calls, with no window or document opened. Inputs such as cue counts and edited flags go in as
 * arguments, and the answer comes back as a value to compare. No test shares state with another,
 * so their order does not matter.
 */
#include "app/ShellRules.h"

#include <gtest/gtest.h>
#include <set>

using namespace tavrine;
using namespace tavrine::shell;

TEST(ShellRules, CopyNamesSkipTakenOnesAndNeverUseOne) {
    struct Case {
        std::string path;
        std::set<std::string> taken;
        std::string expected;
    };
    // The first copy carries no number, so counting starts at 2: with "Cues copy" and "Cues copy
    // 2" taken, the result is "Cues copy 3". Only the last dot begins an extension, and the
    // leading dot of ".hidden" begins none.
    const Case cases[] = {
        {"/d/Cues.tavrine", {}, "/d/Cues copy.tavrine"},
        {"/d/Cues.tavrine", {"/d/Cues copy.tavrine"}, "/d/Cues copy 2.tavrine"},
        {"/d/Cues.tavrine", {"/d/Cues copy.tavrine", "/d/Cues copy 2.tavrine"}, "/d/Cues copy 3.tavrine"},
        {"/d/Reel 1.v2.tavrine", {}, "/d/Reel 1.v2 copy.tavrine"},
        {"/d/NoExtension", {}, "/d/NoExtension copy"},
        {"/d/.hidden", {}, "/d/.hidden copy"},
        {"Cues.tavrine", {}, "Cues copy.tavrine"},
    };
    for (const auto& c : cases) {
        // The set takes the place of the disk; a name is taken only if its full path is listed.
        auto exists = [&](const std::string& p) { return c.taken.count(p) > 0; };
        EXPECT_EQ(uniqueCopyPath(c.path, exists), c.expected) << c.path;
    }
}

TEST(ShellRules, TnVersionFingerprintListsCueVersionsAndLiveOne) {
    EXPECT_EQ(tnVersionMenuFingerprint(3, {1, 2, 4}, 4), "3|[1, 2, 4]|4");
    EXPECT_EQ(tnVersionMenuFingerprint(-1, {}, 0), "-1|[]|0");
    EXPECT_EQ(tnVersionMenuFingerprint(5, {1, 2}, 2), "5|[1, 2]|2");
}

TEST(ShellRules, CueCommandsNeedCuesAndAClosedCueEditor) {
    for (int tag : {5, 6, 61, 62, 63}) {
        EXPECT_FALSE(documentMenuItemEnabled(tag, 0, false)) << tag;
        EXPECT_FALSE(documentMenuItemEnabled(tag, 3, true)) << tag;
        EXPECT_TRUE(documentMenuItemEnabled(tag, 3, false)) << tag;
    }
    // Tags 60 and 64 sit just outside the 61 to 63 range, and stay enabled under both conditions
    // that disable the tags above.
    for (int tag : {0, 7, 60, 64, 115})
        EXPECT_TRUE(documentMenuItemEnabled(tag, 0, true)) << tag;
}

TEST(ShellRules, SendByMailOnlyForASavedUneditedDocumentWithCues) {
    struct Case {
        size_t cues;
        bool editorOpen, edited, hasFile, enabled;
    };
    // Only the first row is enabled; each later row changes one input of it, so dropping any
    // single condition fails a row.
    const Case cases[] = {
        {1, false, false, true, true}, {0, false, false, true, false},  {1, true, false, true, false},
        {1, false, true, true, false}, {1, false, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendByMailEnabled(c.cues, c.editorOpen, c.edited, c.hasFile), c.enabled)
            << c.cues << c.editorOpen << c.edited << c.hasFile;
}

TEST(ShellRules, OpenRecentDisabledOnlyForAnEditedDocumentWithCues) {
    EXPECT_FALSE(openRecentEnabled(1, true));
    EXPECT_TRUE(openRecentEnabled(0, true));
    EXPECT_TRUE(openRecentEnabled(1, false));
}

TEST(ShellRules, QuitQuestionsNeverSavedDataFirst) {
    // Both flags are true here, and the never-saved text wins over the unsaved-changes one.
    auto neverSaved = quitQuestion(true, true);
    ASSERT_TRUE(neverSaved);
    EXPECT_EQ(neverSaved->messageText, "Data will not be saved.");
    EXPECT_EQ(neverSaved->buttons, (std::vector<std::string>{"Cancel Quit", "Quit Anyway"}));

    auto edited = quitQuestion(false, true);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->messageText, "There are unsaved changes.");
    EXPECT_EQ(edited->informativeText, "Would you like to cancel quitting?");
    EXPECT_EQ(edited->buttons, (std::vector<std::string>{"Cancel Quit", "Quit Anyway"}));

    EXPECT_FALSE(quitQuestion(false, false));
}

TEST(ShellRules, FileAlertsNameTheFileAndTheReason) {
    Alert open = openFailedAlert("/tmp/x.tavrine", "It is not a property list.");
    EXPECT_EQ(open.messageText, "The document could not be opened.");
    // The path and the reason are searched for, so the wording around them stays free.
    EXPECT_NE(open.informativeText.find("/tmp/x.tavrine"), std::string::npos);
    EXPECT_NE(open.informativeText.find("It is not a property list."), std::string::npos);
    Alert save = saveFailedAlert("/ro/y.tavrine", "Permission denied");
    EXPECT_EQ(save.messageText, "The document could not be saved.");
    EXPECT_NE(save.informativeText.find("/ro/y.tavrine"), std::string::npos);
    EXPECT_NE(save.informativeText.find("Permission denied"), std::string::npos);
}
