// Save panels open beside the document, then where the user last saved that kind of file in this
// session, and suggest the export's name.

#include "app/ui/ShellFixture.h"

#include "exports/ui/PdfSavePanel.h"
#include "exports/ui/QtExportDialogs.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/SavePanelFolders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// What a file panel showed when it opened; both stay empty if no panel came up, so the comparisons
// then fail.
struct PanelSeen {
    QString folder;
    QString name;
};

class ExportPanelsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Remembered folders outlive a single test, so they are cleared before and after;
        // otherwise one test's last folder would be the next one's start.
        savepanel::forgetFolders();
    }
    void TearDown() override {
        savepanel::forgetFolders();
        ShellTest::TearDown();
    }

    // Runs `open`, which shows a file panel; notes where the panel opened and what name it offered, then
    // chooses `choose` (a path) or cancels when it is empty.
    static PanelSeen whenShown(const std::function<void()>& open, const QString& choose = {}) {
        PanelSeen seen;
        // The panel is modal and `open` does not return until it closes. The timer is therefore
        // queued first and fires inside the panel's own event loop, where it fills `seen` before
        // `open` comes back.
        QTimer::singleShot(0, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!panel)
                return;
            seen.folder = panel->directory().absolutePath();
            // The object name that Qt's own widget dialog gives its name field.
            if (auto* field = panel->findChild<QLineEdit*>("fileNameEdit"))
                seen.name = field->text();
            if (choose.isEmpty()) {
                panel->reject();
                return;
            }
            panel->selectFile(choose);
            // QFileDialog keeps accept protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(panel, "accept");
        });
        open();
        return seen;
    }

    // Runs `open`, which shows a file panel, with `typed` typed into its name field and Return pressed
    // there; a panel still open afterwards is cancelled.
    static void whenTyped(const std::function<void()>& open, const QString& typed) {
        // Queued before `open` for the same reason as in whenShown: the keys must be typed while
        // the panel blocks.
        QTimer::singleShot(0, [typed] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* field = panel ? panel->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!field) {
                ADD_FAILURE() << "no panel with a name field is open";
                return;
            }
            field->clear();
            QTest::keyClicks(field, typed);
            // A visible completer popup would take the Return meant for the name field.
            if (field->completer() && field->completer()->popup()->isVisible())
                field->completer()->popup()->hide();
            QTest::keyClick(field, Qt::Key_Return);
            if (panel->isVisible())
                panel->reject();
        });
        open();
    }
};

// A name typed as the program's messages show a byte that is not UTF-8 ("\xFF") is that byte in every
// export panel, as in the document's panels: no file is made under the escape's four characters.
TEST_F(ExportPanelsTest, AnEscapedNameTypedIntoAnExportPanelIsTheNameItStandsFor) {
    ASSERT_TRUE(QDir().mkpath(path("project")));
    Document* document = open(makeDocument("project/Film.tavrine", 1));
    ASSERT_NE(document, nullptr);
    const std::string folder = path("project").toStdString();
    // The folder is made on disk under the raw byte beforehand, so the folder panel has an
    // existing one to find.
    ASSERT_TRUE(std::filesystem::create_directory(folder + "/maps\xFF"));
    QtExportDialogs dialogs;
    std::optional<SavePanelAnswer> sheet;
    whenTyped(
        [&] {
            sheet = dialogs.runSavePanel({"Export Cue Sheet", "", "Picture_Cue Sheet.csv", ""});
        },
        "cs\\xFF.csv");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->path, folder + "/cs\xFF.csv");

    std::optional<FolderPanelAnswer> maps;
    whenTyped(
        [&] {
            maps = dialogs.runFolderPanel({"Export Tempo Maps as MIDI Files", "Export", "Prefix:", "", ""});
        },
        "maps\\xFF");
    ASSERT_TRUE(maps.has_value());
    EXPECT_EQ(maps->folder, folder + "/maps\xFF");

    std::string pdf;
    whenTyped(
        [&] {
            exportPdfWithSavePanel(nullptr, "Export Spotting Notes as PDF", "Picture_Spotting Notes.pdf",
                                   [&pdf](const QString& chosen) {
                                       // The panel passes on a QString; turning it back into file
                                       // name bytes shows whether the raw byte survived. Returning
                                       // true reports success, though no PDF is written.
                                       pdf = bytesOfFileName(chosen).toStdString();
                                       return true;
                                   });
        },
        "notes\\xFF.pdf");
    EXPECT_EQ(pdf, folder + "/notes\xFF.pdf");
}

// The order of the panels matters: the first one saves the cue sheet elsewhere, and the later ones
// show which kinds of export that choice affects.
TEST_F(ExportPanelsTest, AnExportPanelOpensBesideTheDocumentThenWhereThatKindWasLastSaved) {
    ASSERT_TRUE(QDir().mkpath(path("project")));
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    Document* document = open(makeDocument("project/Film.tavrine", 2, "A/B"));
    ASSERT_NE(document, nullptr);
    QtExportDialogs dialogs;
    const SavePanelRequest cueSheet{"Export Cue Sheet", "", "A-B_Cue Sheet.csv", ""};
    const SavePanelRequest markers{"Export Cues as MIDI Markers", "Export", "A-B_All.mid", ""};

    // Choosing a path here is what sets the remembered folder. The panels that follow are
    // cancelled, as no path is given.
    PanelSeen first = whenShown([&] { dialogs.runSavePanel(cueSheet); }, path("elsewhere/sheet.csv"));
    EXPECT_EQ(first.folder, path("project")) << "beside the document";
    EXPECT_EQ(first.name, "A-B_Cue Sheet.csv");

    PanelSeen again = whenShown([&] { dialogs.runSavePanel(cueSheet); });
    EXPECT_EQ(again.folder, path("elsewhere")) << "where the cue sheet went last";
    PanelSeen other = whenShown([&] { dialogs.runSavePanel(markers); });
    EXPECT_EQ(other.folder, path("project")) << "another kind of export has its own folder";
    EXPECT_EQ(other.name, "A-B_All.mid");

    const FolderPanelRequest maps{"Export Tempo Maps as MIDI Files", "Export", "File name prefix:", "A/B",
                                  ""};
    // The folder panel has had no choice of its own yet, so it too starts beside the document
    // despite the cue sheet's move.
    PanelSeen folder = whenShown([&] { dialogs.runFolderPanel(maps); });
    EXPECT_EQ(folder.folder, path("project"));
}

TEST_F(ExportPanelsTest, ThePdfPanelSuggestsTheExportsNameBesideTheDocument) {
    ASSERT_TRUE(QDir().mkpath(path("project")));
    Document* document = open(makeDocument("project/Film.tavrine", 1));
    ASSERT_NE(document, nullptr);
    // The panel is cancelled, so only its starting folder and suggested name are tested here.
    PanelSeen seen = whenShown([&] {
        exportPdfWithSavePanel(nullptr, "Export Spotting Notes as PDF", "Picture_Spotting Notes.pdf",
                               [](const QString&) { return true; });
    });
    EXPECT_EQ(seen.folder, path("project"));
    EXPECT_EQ(seen.name, "Picture_Spotting Notes.pdf");
}

TEST_F(ExportPanelsTest, WithoutADocumentFileAPanelOpensInTheHomeFolder) {
    // An untitled document has no folder of its own to open beside, so the home folder is the
    // fallback.
    controller().openUntitledDocument();
    EXPECT_EQ(savepanel::startFolder("Export Cue Sheet"), QDir::homePath());
    // This folder was never created. A remembered folder counts only while it exists, so the start
    // falls back to home again.
    savepanel::remember("Export Cue Sheet", path("gone"));
    EXPECT_EQ(savepanel::startFolder("Export Cue Sheet"), QDir::homePath()) << "a folder no longer there";
    savepanel::remember("Export Cue Sheet", ownFolder());
    EXPECT_EQ(savepanel::startFolder("Export Cue Sheet"), ownFolder());
    // The start path is the start folder joined with the suggested name.
    EXPECT_EQ(savepanel::startPath("Export Cue Sheet", "x.csv"), QDir(ownFolder()).filePath("x.csv"));
}

} // namespace
