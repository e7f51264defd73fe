#pragma once
// A folder of one test's own for the files it writes. Its name is unique (mkdtemp) under the run's
// temporary folder (TEST_TMPDIR, else TMPDIR, else /tmp), so two runs at once, of two checkouts or two
// build folders, never write into each other's files, and it starts with the test's name, so a kept
// folder tells whose it is. It is removed when it goes out of scope, unless the test has failed: then
// it is kept, and its path printed, so what the test wrote can be looked at.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tavrine::testing {

// The folder in memory (/dev/shm) when this system has one that takes files, else the run's temporary
// folder: for tests that write thousands of files whose rules do not depend on the disk, where flushing
// each to a disk would take most of their time.
inline std::string memoryFolderOrTemporary() {
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm/" : ::testing::TempDir();
}

class TestFolder {
public:
    // `label` follows the test's name in the folder's name, to tell a test's folders apart. `under`, a
    // folder ending in "/", is where it is made instead of the run's temporary folder.
    explicit TestFolder(const std::string& label = "", const std::string& under = "") {
        std::string name = "tavrine-" + runningTestName() + (label.empty() ? "" : "-" + label);
        std::string pattern = (under.empty() ? ::testing::TempDir() : under) + fileNamePart(name) + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            ADD_FAILURE() << "cannot make a temporary folder " << pattern << ": " << std::strerror(errno);
    }
    ~TestFolder() {
        if (path_.empty())
            return;
        if (failed()) {
            std::fprintf(stderr, "The files of the failed test are kept in %s\n", path_.c_str());
            return;
        }
        std::error_code ignored;
        allowRemoval(path_);
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // False when the folder could not be made (the failure is reported already).
    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    static std::string runningTestName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test ? std::string(test->test_suite_name()) + "." + test->name() : "run";
    }
    // One path component of a sensible length: parameterised tests have slashes in their names.
    static std::string fileNamePart(std::string label) {
        for (char& c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
                c = '_';
        return label.substr(0, 120);
    }
    // A folder that outlives the tests (one made once for the whole run) is kept when any of them failed.
    static bool failed() {
        const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
        return run.current_test_info() ? ::testing::Test::HasFailure() : run.Failed();
    }
    // A folder the test left without write or search permission would stop the removal half-way.
    static void allowRemoval(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                allowRemoval(it->path());
    }

    std::filesystem::path path_;
};

} // namespace tavrine::testing
