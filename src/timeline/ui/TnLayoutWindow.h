#pragma once
// The timeline ("Layout") window: the header with the open cue's ID and title and the two hit check boxes,
// the rows on a scrolling canvas, the context menu of the timeline host and the cue-start key. It holds no
// rule of its own: TnLayoutHost decides what every command does and when it is available.
//
// Qt windows have no subtitle: the title reads production + ": Layout — " + the cue ID with its version.

#include <QMainWindow>
#include <map>
#include <memory>

#include "timeline/TnLayoutHost.h"
#include "timeline/TnLayoutTempoSearch.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QScrollArea;

namespace tavrine {
class DocumentWindows;
}

namespace tavrine::timeline {

class TimelineCanvas;

class TnLayoutWindow : public QMainWindow, public TnLayoutFace {
    Q_OBJECT
public:
    static constexpr const char* frameName = "layoutFrame";

    // `document` may be null (a window without menus, as in tests of the canvas alone).
    explicit TnLayoutWindow(DocumentWindows* document, TnLayoutHost::Links links = TnLayoutHost::Links());
    ~TnLayoutWindow() override;

    TnLayoutHost& host() { return *host_; }
    TimelineCanvas& canvas() { return *canvas_; }
    QMenu* contextMenu() const { return contextMenu_; }
    // Shows the window for the timing notes' open cue.
    void showForOpenCue();
    // Sets every context-menu item's state from the host's one table.
    void updateContextMenu();

    // ---- TnLayoutFace ----
    bool hasWindow() const override { return true; }
    bool windowVisible() const override { return isVisible(); }
    void beep() override;
    std::optional<std::string> askPickupEntry(const std::string& informativeText) override;
    void setWindowTitle(const std::string& title) override;
    void orderOut() override { hide(); }
    void closeWindow() override { close(); }
    void timelineChanged() override;
    void playheadMoved() override;

    // Control+Option+Left (Meta+Alt+Left): consumed only when it seeks.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildHeader(QWidget* central);
    void buildContextMenu();
    void addMovieItems();
    void fillVersionMenu();
    void showHeader();

    // The program's tempo-map MIDI export, unless the window was given another.
    class TnSmfExport : public SmfExportLink {
    public:
        void exportCueSmf(int q) override;
    };

    DocumentWindows* document_;
    TnSmfExport smfExport_;
    TimingNotesTempoSearchLink tempoSearchLink_; // unless the window's maker gives another
    std::unique_ptr<TnLayoutHost> host_;
    TimelineCanvas* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLineEdit* cueIdFld_ = nullptr;
    QLineEdit* titleFld_ = nullptr;
    QCheckBox* eighths_ = nullptr;
    QCheckBox* triplets_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QMenu* versionMenu_ = nullptr;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    std::map<QAction*, LayoutCommand> commands_;
};

} // namespace tavrine::timeline
