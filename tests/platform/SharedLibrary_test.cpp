#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

using namespace tavrine;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(SharedLibrary, AMissingLibraryIsNamedWithTheLinkersReason) {
    SharedLibrary library("libtavrine-missing.so.9");
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.error().rfind("libtavrine-missing.so.9 could not be loaded: ", 0), 0u)
        << library.error();
    // The linker's own words follow, so the user can tell a missing file from a broken one.
    EXPECT_TRUE(contains(library.error(), "cannot open shared object file")) << library.error();
    size_t (*length)(const char*) = nullptr;
    EXPECT_FALSE(library.resolve("strlen", length));
    EXPECT_EQ(length, nullptr);
}

TEST(SharedLibrary, ResolvesWhatTheLibraryHasAndNamesWhatItLacks) {
    SharedLibrary library("libc.so.6");
    ASSERT_TRUE(library.isOpen()) << library.error();
    size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(library.resolve("strlen", length));
    EXPECT_EQ(length("frames"), 6u);
    void (*missing)() = nullptr;
    EXPECT_FALSE(library.resolve("tavrine_no_such_function", missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(contains(library.error(), "libc.so.6 lacks tavrine_no_such_function")) << library.error();
}

namespace {

struct LengthTable {
    size_t (*length)(const char*) = nullptr;
};

struct WiderTable {
    size_t (*length)(const char*) = nullptr;
    int (*missing)() = nullptr;
};

int fills = 0;

bool fillLength(SharedLibrary& library, LengthTable& table) {
    ++fills;
    return library.resolve("strlen", table.length);
}

bool fillWider(SharedLibrary& library, WiderTable& table) {
    ++fills;
    return library.resolve("strlen", table.length) &&
           library.resolve("tavrine_no_such_function", table.missing);
}

} // namespace

TEST(SharedLibrary, AFunctionTableIsOpenedOncePerNameAndAFailureIsTriedAgain) {
    fills = 0;
    std::string reason;
    const LengthTable* first = openFunctionTable<LengthTable>("libc.so.6", fillLength, reason);
    ASSERT_NE(first, nullptr) << reason;
    EXPECT_EQ(first->length("cue"), 3u);
    EXPECT_EQ(openFunctionTable<LengthTable>("libc.so.6", fillLength, reason), first);
    EXPECT_EQ(fills, 1);

    const char* missingName = "libtavrine-missing.so.9";
    for (int attempt = 0; attempt < 2; ++attempt) {
        reason.clear();
        EXPECT_EQ(openFunctionTable<LengthTable>(missingName, fillLength, reason), nullptr);
        EXPECT_TRUE(contains(reason, "libtavrine-missing.so.9 could not be loaded")) << reason;
    }
    // A library without one of the table's functions gives no table at all, and says which one.
    reason.clear();
    EXPECT_EQ(openFunctionTable<WiderTable>("libc.so.6", fillWider, reason), nullptr);
    EXPECT_TRUE(contains(reason, "lacks tavrine_no_such_function")) << reason;
}
