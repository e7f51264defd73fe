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

#include <sys/stat.h>

#include <fstream>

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
