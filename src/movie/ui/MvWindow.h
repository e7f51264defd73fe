#pragma once
// The movie window: the picture (16:9, 20 points above the controls) with its own transport (play and
// pause, position slider, time), the movie-start, timecode and pre-roll fields, the address button and
// its three kinds, the program-start or frame-address entry, and a context menu enabled by tag.
// Closing hides it; its frame is kept under "mvFrame". Its logic lives in MvViewLogic.

#include "movie/MvViewLogic.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace tavrine {

class DocumentWindows;
class MpvPlayer;

// The open panel for movies.
class QtMovieFileChooser : public MovieFileChooser {
public:
    std::optional<std::string> chooseMovie(const std::string& title) override;
};

// A player and the widget that shows its pictures (none for a player without pictures).
struct MoviePlayerParts {
    std::unique_ptr<MoviePlayer> player;
    QWidget* picture = nullptr;
};

class MvWindow : public QWidget, public MvView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "mvFrame";
    using PlayerFactory = std::function<MoviePlayerParts(QWidget* parent)>;

    explicit MvWindow(DocumentWindows& document);
    ~MvWindow() override;

    // The players later windows are made with (tests install fakes or a headless player); none restores
    // the default: mpv drawing into the window, or mpv without pictures where no display exists.
    static void setPlayerFactory(PlayerFactory factory);
    static MoviePlayerParts defaultPlayer(QWidget* parent);

    MvViewLogic& logic() { return *logic_; }
    MoviePlayer& player() { return *parts_.player; }
    QWidget* picture() const { return parts_.picture; }
    QMenu* contextMenu() const { return contextMenu_; }

    // The document is closing: the window goes without touching the document.
    void closeForDocument();
    void syncTitleNow() { syncTitle(); }

    // ---- MvView ----
    void controlsChanged() override;
    bool isWindowVisible() const override { return isVisible(); }
    void orderOut() override;
    void orderFront() override;
    void syncTitle() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPictureArea();
    QWidget* buildTransport();
    QWidget* buildFields();
    // The context menu, from the commands of the Movie menu (MvMenu.cpp).
    void buildContextMenu();
    void validateContextMenu();
    void layoutPicture();
    void updateTransport();
    void applyFocus();
    void watchKeys();
    void restoreFrame();
    void saveFrame();

    DocumentWindows& document_;
    QtMovieFileChooser chooser_;
    MoviePlayerParts parts_;
    std::unique_ptr<MvViewLogic> logic_;
    QWidget* pictureArea_ = nullptr;
    QPushButton* playBttn_ = nullptr;
    QSlider* positionSlider_ = nullptr;
    QLabel* timeLbl_ = nullptr;
    QLineEdit* mvStartFld_ = nullptr;
    QLineEdit* tmcdFld_ = nullptr;
    QLineEdit* preRollSecsFld_ = nullptr;
    QLabel* prgStrtOrFrmTc_ = nullptr;
    QLineEdit* defineFrFld_ = nullptr;
    QPushButton* tcAdrsBtn_ = nullptr;
    QRadioButton* mxInBtn_ = nullptr;
    QRadioButton* syncPtBtn_ = nullptr;
    QRadioButton* mxOutBtn_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QTimer* transportTimer_ = nullptr;
    bool frameRestored_ = false;
    bool syncing_ = false;
    bool closing_ = false;
};

} // namespace tavrine
