// The open and save panels reach a file whose name is not UTF-8. Qt's folder reading lists no such name,
// so the panel cannot show it; the name typed into the panel's name field as the program's messages show
// it ("\xFF") names it, as Return or the panel's button takes it, byte for byte.

#include "platform/ui/FilePanels.h"
#include "platform/ui/LocalFileNames.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace tavrine;

// Runs `panel`, a function that shows a panel and gives back its file, and once it is open `inField` on
// its name field, every message box the panel raises meanwhile handed to `onBox`. A panel still open
// afterwards is cancelled, so a refused name ends the run instead of waiting for ever.
QString runPanel(const std::function<QString()>& panel, const std::function<void(QLineEdit&)>& inField,
                 const std::function<void(QMessageBox&)>& onBox) {
    QTimer::singleShot(0, [&inField, &onBox] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) {
            ADD_FAILURE() << "no panel with a name field is open";
            if (dialog)
                dialog->reject();
            return;
        }
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&onBox] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                onBox(*box);
        });
        boxes.start(10);
        inField(*name);
        boxes.stop();
        if (dialog->isVisible())
            dialog->reject();
    });
    return panel();
}

// `typed` typed into the panel's name field and Return pressed there; a message the panel raises is
// closed.
QString typeIntoPanel(const std::function<QString()>& panel, const QString& typed) {
    return runPanel(
        panel,
        [&typed](QLineEdit& name) {
            name.clear();
            QTest::keyClicks(&name, typed);
            // A typed path opens the field's completion list, which takes a first Return for itself.
            if (name.completer() && name.completer()->popup()->isVisible())
                name.completer()->popup()->hide();
            QTest::keyClick(&name, Qt::Key_Return);
        },
        [](QMessageBox& box) { box.reject(); });
}

TEST(FilePanelNames, ANameThatIsNotUtf8IsTakenAsTypedTheWayMessagesShowIt) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.path().string();
    for (const std::string name : {"\xFF"
                                   "doc.tavrine",
                                   "plain.tavrine", "a\\x41.tavrine"})
        std::ofstream(folder + "/" + name) << "document";
    const QString qfolder = fileNameFromBytes(QByteArray::fromStdString(folder));
    const auto open = [&] { return filepanel::chooseFileToOpen(nullptr, "Open", qfolder, "All files (*)"); };
    const auto save = [&] {
        return filepanel::chooseFileToSave(nullptr, "Save As", qfolder + "/Untitled.tavrine",
                                           "All files (*)");
    };
    struct Case {
        const char* what;
        std::function<QString()> panel;
        QString typed;
        std::string chosen; // the file's name in the folder; empty: nothing chosen
    };
    const Case cases[] = {
        {"open: a byte shown escaped", open, "\\xFFdoc.tavrine",
         "\xFF"
         "doc.tavrine"},
        {"open: the escape in small letters", open, "\\xffdoc.tavrine",
         "\xFF"
         "doc.tavrine"},
        {"open: the whole path typed", open, qfolder + "/\\xFFdoc.tavrine",
         "\xFF"
         "doc.tavrine"},
        {"open: a plain name", open, "plain.tavrine", "plain.tavrine"},
        {"open: a name that holds a backslash", open, "a\\x41.tavrine", "a\\x41.tavrine"},
        {"open: an escaped name of no file", open, "\\xFEnone.tavrine", ""},
        {"save: a new name with a byte shown escaped", save, "\\xFEnew.tavrine",
         "\xFE"
         "new.tavrine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString chosen = typeIntoPanel(c.panel, c.typed);
        EXPECT_EQ(bytesOfFileName(chosen).toStdString(), c.chosen.empty() ? "" : folder + "/" + c.chosen)
            << shownFileNameUtf8(chosen);
    }
}

// Runs `panel` and takes the name it offers as it is, by Return in its name field; each question the
// panel asks is counted and answered with `answer`.
struct Accepted {
    QString chosen;
    int questions = 0;
};
Accepted acceptAsOffered(const std::function<QString()>& panel, QMessageBox::StandardButton answer) {
    Accepted seen;
    seen.chosen = runPanel(
        panel, [](QLineEdit& name) { QTest::keyClick(&name, Qt::Key_Return); },
        [&seen, answer](QMessageBox& box) {
            ++seen.questions;
            box.button(answer)->click();
        });
    return seen;
}

// A save panel opened on a file whose path Qt cannot show (a folder's or the file's own name is not
// UTF-8) offers that very file: taken as offered it is the file chosen, never a name where Qt's reading
// put U+FFFD, and an existing one is replaced only after the question every panel asks.
TEST(FilePanelNames, ASavePanelOpenedOnAPathQtCannotShowOffersThatVeryFile) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.path().string();
    std::filesystem::create_directory(folder + "/Cues\xFF");
    std::ofstream(folder + "/Cues\xFF/Film.tavrine") << "document";
    std::ofstream(folder + "/caf\xFF.tavrine") << "document";
    const auto named = [](const std::string& bytes) {
        return fileNameFromBytes(QByteArray::fromStdString(bytes));
    };
    struct Case {
        const char* what;
        std::string offered;                // the file the panel opens on
        QMessageBox::StandardButton answer; // to the question about replacing it
        std::string chosen;                 // empty: nothing chosen
        int questions;
    };
    const Case cases[] = {
        {"a new file in a folder that is not UTF-8", folder + "/Cues\xFF/Reel 2.tavrine", QMessageBox::No,
         folder + "/Cues\xFF/Reel 2.tavrine", 0},
        {"the file itself in that folder, kept", folder + "/Cues\xFF/Film.tavrine", QMessageBox::No, "", 1},
        {"the file itself in that folder, replaced", folder + "/Cues\xFF/Film.tavrine", QMessageBox::Yes,
         folder + "/Cues\xFF/Film.tavrine", 1},
        {"a file that is not UTF-8, kept", folder + "/caf\xFF.tavrine", QMessageBox::No, "", 1},
        {"a file that is not UTF-8, replaced", folder + "/caf\xFF.tavrine", QMessageBox::Yes,
         folder + "/caf\xFF.tavrine", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Accepted seen = acceptAsOffered(
            [&] {
                return filepanel::chooseFileToSave(nullptr, "Save As", named(c.offered), "All files (*)");
            },
            c.answer);
        EXPECT_EQ(bytesOfFileName(seen.chosen).toStdString(), c.chosen) << shownFileNameUtf8(seen.chosen);
        EXPECT_EQ(seen.questions, c.questions);
    }
}

// What the panel cannot list it names below its list, as such a name is typed; every other name is left
// to the list.
TEST(FilePanelNames, ThePanelNamesWhatItsFolderHoldsThatItCannotList) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.path().string();
    for (const std::string name : {"\xFF"
                                   "doc.tavrine",
                                   "plain.tavrine", "caf\xC3\xA9.tavrine"})
        std::ofstream(folder + "/" + name) << "document";
    std::filesystem::create_directory(folder + "/Caf\xE9");
    filepanel::Panel panel(nullptr, "Open", fileNameFromBytes(QByteArray::fromStdString(folder)), "All (*)");
    panel.show();
    const auto* unlisted = panel.findChild<QLabel*>("unlistedNames");
    ASSERT_NE(unlisted, nullptr);
    EXPECT_TRUE(unlisted->isVisible());
    EXPECT_EQ(unlisted->text().toStdString(),
              "Not listed, as the name is not UTF-8: Caf\\xE9, \\xFFdoc.tavrine. "
              "Type such a name as shown here to choose it.");
    panel.setDirectory(QDir::tempPath());
    panel.reject();
}

// The line of names the list leaves out is the folder's the panel shows, however the panel got there: a
// path typed into the name field and taken by Return as well.
TEST(FilePanelNames, TheUnlistedNamesAreThoseOfTheFolderReachedByATypedPath) {
    const tavrine::testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string odd = own.path().string() + "/odd";
    const std::string plain = own.path().string() + "/plain";
    std::filesystem::create_directory(odd);
    std::filesystem::create_directory(plain);
    std::ofstream(odd + "/\xFE" + "take.tavrine") << "document";
    std::ofstream(plain + "/take.tavrine") << "document";
    filepanel::Panel panel(nullptr, "Open", QString::fromStdString(odd), "All (*)");
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.show();
    auto* unlisted = panel.findChild<QLabel*>("unlistedNames");
    auto* name = panel.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(unlisted && name);
    EXPECT_TRUE(unlisted->isVisible());
    name->setText(QString::fromStdString(plain));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(panel.directory().absolutePath().toStdString(), plain);
    EXPECT_FALSE(unlisted->isVisible()) << unlisted->text().toStdString();
    panel.reject();
}

} // namespace
