// A test program started again as a child knows itself only by the token its parent left it: nothing an
// ordinary start may hold by chance, an environment variable or a copied command line, makes it one.

#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavrine::testing;

namespace {

constexpr const char* Probe = "TestChild.TellsTheChildFromAnOrdinaryStart";

bool holds(const ChildRun& run, const char* line) {
    return run.output.find(line) != std::string::npos;
}

} // namespace

// Started by OnlyAStartHoldingItsTokenIsTheChild: it passes as the child and is skipped otherwise.
TEST(TestChild, TellsTheChildFromAnOrdinaryStart) {
    if (!startedAsChild())
        GTEST_SKIP() << "an ordinary start";
    // The token's pipe is closed once read, so that nothing the child starts holds it.
    for (const std::string& argument : childtoken::startArguments())
        if (argument.starts_with(ChildArgument))
            EXPECT_EQ(::fcntl(std::stoi(argument.substr(ChildArgument.size())), F_GETFD), -1) << argument;
}

TEST(TestChild, OnlyAStartHoldingItsTokenIsTheChild) {
    const std::string token = childtoken::randomToken(), other = childtoken::randomToken();
    const TokenPipe holdingToken(token), holdingOther(other), holdingTwice(token + token);
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string argument;
        int kept;
    };
    const Case ordinary[] = {
        {"the marks children were once known by",
         {"TAVRINE_REFUSED_READ_CHILD=1", "TAVRINE_TEST_FOLDER_CHILD=1"},
         "",
         -1},
        {"the argument, its pipe not left open", {}, holdingToken.argument(token), -1},
        {"the argument, its pipe holding another token",
         {},
         holdingOther.argument(token),
         holdingOther.readEnd},
        {"the argument, its pipe holding more than the token",
         {},
         holdingTwice.argument(token),
         holdingTwice.readEnd},
        {"the argument with a short token", {}, holdingToken.argument(token.substr(1)), holdingToken.readEnd},
    };
    for (const Case& c : ordinary) {
        SCOPED_TRACE(c.name);
        const ChildRun run = runTestWith(Probe, c.environment, c.argument, c.kept);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(holds(run, "[  SKIPPED ] 1 test")) << run.output;
    }
    const ChildRun child = runTestInChild(Probe, {});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_TRUE(holds(child, "[  PASSED  ] 1 test.")) << child.output;
}
