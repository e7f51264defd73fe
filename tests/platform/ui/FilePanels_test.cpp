#include "platform/ui/FilePanels.h"
#include "support/BoundedChild.h"
#include "support/TestFolder.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using namespace tavrine;

constexpr const char* ChildTest = "FilePanelChild.ListsAndClosesWithoutReadingAFile";

// Whether the panel's model has listed `folder`, every entry with its kind.
bool listedWithKinds(const QFileSystemModel& model, const QString& folder, bool loaded) {
    const QModelIndex root = model.index(folder);
    if (!loaded || model.rowCount(root) == 0)
        return false;
    for (int row = 0; row < model.rowCount(root); ++row)
        if (model.index(row, 2, root).data().toString().isEmpty())
            return false;
    return true;
}

// In the child: one of the program's panels opened on a folder, a path typed into its name field, and
// the panel closed. A panel that read a listed file waits on it for ever, at one of these steps.
class PanelListing : public ::testing::Test {
public:
    PanelListing(QString folder, QString typed) : folder_(std::move(folder)), typed_(std::move(typed)) {}

    void TestBody() override {
        QFileDialog dialog;
        filepanel::prepare(dialog);
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        bool loaded = false;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
                         [&](const QString& path) { loaded = loaded || QDir(path) == QDir(folder_); });
        dialog.setDirectory(folder_);
        dialog.show();
        while (!listedWithKinds(*model, folder_, loaded))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, typed_);
        dialog.reject();
    }

private:
    QString folder_, typed_;
};

// Registered only in a child that its parent started for it: run in the test program itself, a
// regressed panel would hang the whole run.
[[maybe_unused]] const bool childRegistered = [] {
    const std::optional<std::string>& request = tavrine::testing::boundedChildRequest();
    if (!request)
        return false;
    const QString text = QString::fromStdString(*request);
    const QString folder = text.section('\n', 0, 0), typed = text.section('\n', 1);
    ::testing::RegisterTest("FilePanelChild", "ListsAndClosesWithoutReadingAFile", nullptr, nullptr, __FILE__,
                            __LINE__, [=]() -> ::testing::Test* { return new PanelListing(folder, typed); });
    return true;
}();

TEST(FilePanels, ListAFolderOfFilesThatWouldBlockAReadAndClose) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    ASSERT_EQ(::mkfifo(own.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(own.file("pipe.tavrine").c_str(), 0600), 0);
    std::ofstream(own.file("Picture Cues.tavrine")) << "bplist00";
    std::ofstream(own.file("notes")) << "a file whose name says nothing of its kind";
    struct Case {
        const char* name;
        std::string folder, typed;
    };
    // As root, /proc/kmsg waits for the kernel's next message.
    const Case cases[] = {
        {"a folder holding FIFOs", own.path().string(), own.file("pipe")},
        {"the kernel's files", "/proc", "/proc/version"},
    };
    for (const Case& c : cases) {
        const tavrine::testing::BoundedRun run =
            tavrine::testing::runBoundedChild(ChildTest, c.folder + "\n" + c.typed);
        EXPECT_TRUE(run.ended) << c.name << ": the panel still waited when it was ended\n" << run.output;
        EXPECT_TRUE(run.passed()) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << c.name << "\n" << run.output;
    }
}

// The files of the watched folders that were opened or read since the watch began, by anyone.
class OpenedFiles {
public:
    OpenedFiles() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenedFiles() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool watch(const std::string& folder) {
        const int watch = ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS | IN_ONLYDIR);
        if (watch >= 0)
            folders_[watch] = folder;
        return watch >= 0;
    }

    // The events that came since the last call, as paths; a folder's own listing is left out.
    std::set<std::string> take() {
        std::set<std::string> files;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    files.insert(folders_[event->wd] + "/" + event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return files;
    }

private:
    int fd_;
    std::map<int, std::string> folders_;
};

// A panel listing a folder of regular files whose names say nothing of their kinds, and told a path
// into a folder it has not listed: a panel that told a kind from a file's contents would open it (and
// wait on it for ever, were it a FIFO or /proc/kmsg). No listed file is opened at all. What the test
// itself does reads no file, until it opens one to show that the watch sees it.
TEST(FilePanels, ListingAndTypingOpenNoFile) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.path().string(), reels = own.file("Reels");
    ASSERT_EQ(::mkdir(reels.c_str(), 0700), 0);
    for (const std::string& file : {own.file("notes"), own.file("cue sheet.q7x"), own.file("Temp Love Theme"),
                                    reels + "/take 2", reels + "/1M1 mix.zz9"})
        std::ofstream(file) << "%PDF-1.4\nwords whose kind a reader would tell";
    OpenedFiles opened;
    ASSERT_TRUE(opened.watch(folder) && opened.watch(reels));

    QFileDialog dialog;
    filepanel::prepare(dialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    std::set<QString> loaded;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
                     [&](const QString& path) { loaded.insert(QDir(path).absolutePath()); });
    const QString listed = QString::fromStdString(folder), typedInto = QString::fromStdString(reels);
    dialog.setDirectory(listed);
    dialog.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return listedWithKinds(*model, listed, loaded.contains(listed)); }, 30'000))
        << "the panel did not list the folder";
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, typedInto + "/take 2");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listedWithKinds(*model, typedInto, loaded.contains(typedInto)); }, 30'000))
        << "the panel did not list the folder typed into";
    dialog.reject();
    QCoreApplication::processEvents();

    EXPECT_EQ(opened.take(), std::set<std::string>{}) << "files the panel opened";
    std::ifstream(reels + "/take 2").get();
    EXPECT_EQ(opened.take(), std::set<std::string>{reels + "/take 2"}) << "the watch sees an open";
}

TEST(FilePanels, KindsComeFromNamesAlone) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    // Contents that would make these plain text, and a PDF, if they were read.
    std::ofstream(own.file("notes")) << "plain words";
    std::ofstream(own.file("cue sheet.pdf")) << "plain words";
    std::ofstream(own.file("list.txt")) << "%PDF-1.4";
    QDir(QString::fromStdString(own.path().string())).mkdir("Reels");
    struct Case {
        const char* file;
        const char* kind;
    };
    const Case cases[] = {
        {"notes", "unknown"},
        {"cue sheet.pdf", "PDF document"},
        {"list.txt", "plain text document"},
        {"Reels", "Folder"},
    };
    for (const Case& c : cases) {
        const QFileInfo info(QString::fromStdString(own.file(c.file)));
        EXPECT_EQ(filepanel::namesOnlyIcons().type(info).toStdString(), c.kind) << c.file;
        EXPECT_FALSE(filepanel::namesOnlyIcons().icon(info).isNull()) << c.file;
    }
}

} // namespace
