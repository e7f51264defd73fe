// Every open and save panel of the program is one whose kinds come from names: a panel made anywhere
// else would read the files it lists, and freeze on a FIFO or on /proc.

#include "app/ui/ShellFixture.h"

#include "app/ShellServices.h"
#include "exports/ui/PdfSavePanel.h"
#include "exports/ui/QtExportDialogs.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/ui/MvWindow.h"
#include "platform/ui/FilePanels.h"

#include <QFileDialog>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Cancels each panel as it shows, after noting whether it is one of the program's own.
class PanelWatcher : public QObject {
public:
    PanelWatcher() { qApp->installEventFilter(this); }
    ~PanelWatcher() override { qApp->removeEventFilter(this); }

    std::vector<bool> namesOnly; // one for each panel shown

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* panel = qobject_cast<QFileDialog*>(watched);
        if (panel && event->type() == QEvent::Show) {
            namesOnly.push_back(panel->iconProvider() == &filepanel::namesOnlyIcons() &&
                                panel->testOption(QFileDialog::DontUseNativeDialog));
            QMetaObject::invokeMethod(panel, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

class FilePanelsEverywhereTest : public ShellTest {};

TEST_F(FilePanelsEverywhereTest, EveryPanelTakesKindsFromNames) {
    Document* document = open(makeDocument("panels.tavrine", 2));
    ASSERT_NE(document, nullptr);
    document->showInstWindow();
    ASSERT_NE(document->instWindow(), nullptr);
    ShellServices desktop;
    QtExportDialogs exports;
    QtMovieFileChooser movies;
    struct Case {
        const char* panel;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"File › Open", [&] { desktop.askOpenPath(ownFolder()); }},
        {"File › Save As", [&] { desktop.askSavePath(path("copy.tavrine")); }},
        {"an export to a file",
         [&] {
             exports.runSavePanel({"Export MIDI", "", "1M1.mid", "Markers"});
         }},
        {"an export to a folder",
         [&] {
             exports.runFolderPanel({"Export All", "", "Prefix:", "", ""});
         }},
        {"a printout saved as PDF",
         [&] {
             exportPdfWithSavePanel(nullptr, "Save PDF", "cues.pdf", [](const QString&) { return true; });
         }},
        {"Movie › Open Movie", [&] { movies.chooseMovie("Open Movie"); }},
        {"Export Sessions", [&] { document->instWindow()->chooseCsvPath(); }},
    };
    for (const Case& c : cases) {
        PanelWatcher watcher;
        c.run();
        EXPECT_EQ(watcher.namesOnly, std::vector<bool>{true}) << c.panel;
    }
}

} // namespace
