/*
 * Shows the movie with its transport row and timecode fields, and leaves the decisions to an
 * MvViewLogic. User actions go to the logic, which keeps what the widgets should show in its
 * MvControls; `controlsChanged` copies that state back into the widgets, moves the focus and
 * refreshes the transport. While the window is shown, a timer also refreshes the time and the
 * slider from the player. The player has to exist before the logic, which is built on it. Closing
 * the window only hides it; `closing_` marks the real end, after which keys and requests to come
 * forward are ignored.
 */
#include "movie/ui/MvWindow.h"

#include "movie/ui/ClickTrackUi.h"
#include "movie/ui/MpvPlayer.h"
#include "movie/ui/MpvVideoWidget.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/FilePanels.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/LockedField.h"
#include "platform/ui/WindowCommands.h"
#include "platform/ui/WindowFrames.h"
#include "state/StateOfTheOnion.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tavrine {

namespace {

// Built on first use and empty until `setPlayerFactory` fills it; an empty factory makes
// `buildPictureArea` fall back on `defaultPlayer`.
MvWindow::PlayerFactory& installedFactory() {
    static MvWindow::PlayerFactory factory;
    return factory;
}

// "m:ss.mmm" of a movie time.
QString timeText(double seconds) {
    // Written as a negated test so that NaN fails it too; `updateTransport` passes -1 for a time
    // it does not have.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        return QStringLiteral("-:--");
    const auto whole = static_cast<long long>(seconds);
    const int millis = static_cast<int>(std::lround((seconds - static_cast<double>(whole)) * 1000)) % 1000;
    // Minutes are neither padded nor split into hours: 75.25 s gives "1:15.250" and 3725.5 s gives
    // "62:05.500".
    return QStringLiteral("%1:%2.%3")
        .arg(whole / 60)
        .arg(whole % 60, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

void setField(QLineEdit* field, const MvField& state) {
    const QString text = toQString(state.text);
    // `setText` moves the cursor to the end and drops the selection, so a field that already has
    // the right text is left alone.
    if (field->text() != text)
        field->setText(text);
    field->setPlaceholderText(toQString(state.placeholder));
    field->setEnabled(state.enabled);
    field->setVisible(state.shown);
}

void setButton(QAbstractButton* button, const MvButton& state, bool setTitle) {
    if (setTitle)
        button->setText(toQString(state.title));
    button->setEnabled(state.enabled);
    // `setChecked` does not emit `clicked`, so showing the logic's state never comes back to it as
    // a user's click. On a button that is not checkable it has no effect.
    button->setChecked(state.on);
}

} // namespace

std::optional<std::string> QtMovieFileChooser::chooseMovie(const std::string& title) {
    const QString path = filepanel::chooseFileToOpen(
        QApplication::activeWindow(), toQString(title), QString(),
        QObject::tr("Movies (*.mov *.mp4 *.m4v *.mkv *.avi *.mxf *.mpg *.mpeg *.webm);;All files (*)"));
    // An empty path means that no file was chosen; the caller gets no value rather than an empty
    // name.
    if (path.isEmpty())
        return std::nullopt;
    return bytesOfFileName(path).toStdString();
}

// Takes effect for windows built afterwards, since the factory is read once, while a window's
// picture area is built.
void MvWindow::setPlayerFactory(PlayerFactory factory) {
    installedFactory() = std::move(factory);
}

MoviePlayerParts MvWindow::defaultPlayer(QWidget* parent) {
    const QString platform = QGuiApplication::platformName();
    // The environment variable counts as soon as it is set, whatever its value, even an empty one.
    const bool headless = platform == "offscreen" || platform == "minimal" ||
                          qEnvironmentVariableIsSet("TAVRINE_MOVIE_HEADLESS");
    if (headless) {
        auto player = std::make_unique<MpvPlayer>(MpvPlayer::Output::Headless);
        auto* black = new QWidget(parent);
        black->setAutoFillBackground(true);
        black->setStyleSheet("background: black;");
        return {std::move(player), black};
    }
    auto player = std::make_unique<MpvPlayer>(MpvPlayer::Output::Widget);
    auto* picture = new MpvVideoWidget(*player, parent);
    // The widget keeps pointing at the right player: moving the unique_ptr hands over ownership
    // but leaves the object where it is.
    return {std::move(player), picture};
}

MvWindow::MvWindow(DocumentWindows& document) : QWidget(nullptr, Qt::Window), document_(document) {
    setObjectName("movieWindow");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(document_.displayName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addWidget(buildPictureArea(), 1);
    layout->addSpacing(20); // the picture ends 20 points above the controls
    layout->addWidget(buildTransport());
    layout->addSpacing(6);
    layout->addWidget(buildFields());
    // `buildPictureArea` has filled `parts_` by now. The handlers connected above reach the logic
    // through `logic_` when they run, so they could be set up before it existed.
    logic_ = std::make_unique<MvViewLogic>(*this, *parts_.player);
    buildContextMenu();
    addCloseWindowCommand(*this);
    // No menu bar over the picture: the document's menus reach the window by their keys.
    document_.installMainKeys(*this);
    transportTimer_ = new QTimer(this);
    transportTimer_->setInterval(100);
    connect(transportTimer_, &QTimer::timeout, this, &MvWindow::updateTransport);
    // The size for a first showing; `restoreFrame` replaces it where a frame was saved earlier.
    resize(720, 560);
    restoreFrame();
    watchKeys();
    // `mFAO` holds a bare pointer to a member of this window, which the destructor has to take out
    // again.
    mFAO.chooser = &chooser_;
    logic_->viewDidLoad();
    attachClickTrack(this);
    // Calls that came while the logic was still being built were dropped, `logic_` being null, so
    // the widgets get their first full state here.
    controlsChanged();
}

MvWindow::~MvWindow() {
    closing_ = true;
    // Cleared only while it is still this window's own, so that a chooser set by someone else
    // stays in place.
    if (mFAO.chooser == &chooser_)
        mFAO.chooser = nullptr;
    // The logic was built on references to this window and its player, so it goes while both are
    // still whole.
    logic_.reset();
}

QWidget* MvWindow::buildPictureArea() {
    pictureArea_ = new QWidget(this);
    pictureArea_->setObjectName("pictureArea");
    pictureArea_->setMinimumSize(320, 180);
    pictureArea_->setAutoFillBackground(true);
    QPalette dark = pictureArea_->palette();
    dark.setColor(QPalette::Window, Qt::black);
    pictureArea_->setPalette(dark);
    auto& factory = installedFactory();
    parts_ = factory ? factory(pictureArea_) : defaultPlayer(pictureArea_);
    // A factory may leave the picture out; a plain widget then stands in, so that layout and focus
    // have something to work on.
    if (!parts_.picture) {
        parts_.picture = new QWidget(pictureArea_);
    }
    parts_.picture->setParent(pictureArea_);
    parts_.picture->setObjectName("moviePicture");
    parts_.picture->setFocusPolicy(Qt::StrongFocus);
    return pictureArea_;
}

QWidget* MvWindow::buildTransport() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    playBttn_ = new QPushButton(tr("&Play"), row);
    playBttn_->setObjectName("playPauseBttn");
    positionSlider_ = new QSlider(Qt::Horizontal, row);
    positionSlider_->setObjectName("positionSlider");
    positionSlider_->setAccessibleName(tr("Movie position"));
    timeLbl_ = new QLabel(row);
    timeLbl_->setObjectName("movieTimeLbl");
    // Room for a long time on both sides, so that the slider does not change width as the digits
    // run.
    timeLbl_->setMinimumWidth(timeLbl_->fontMetrics().horizontalAdvance("000:00.000 / 000:00.000") + 8);
    h->addWidget(playBttn_);
    h->addWidget(positionSlider_, 1);
    h->addWidget(timeLbl_);
    connect(playBttn_, &QPushButton::clicked, this, [this] { logic_->mvFrontAndPlay(); });
    // The slider counts frames from 0 at the movie's first frame, while the logic wants absolute
    // ones: at position 48 with `mvStrtTotFr()` at 86400, frame 86448 is asked for.
    connect(positionSlider_, &QSlider::sliderMoved, this,
            [this](int frame) { logic_->seekToAbsFrame(logic_->mvStrtTotFr() + frame); });
    // Arrow keys, page steps and clicks in the groove arrive here rather than as `sliderMoved`. Qt
    // emits this signal before the slider has taken over its new value, so the seek waits for the
    // next turn of the event loop. SliderMove is left out because drags are handled above.
    connect(positionSlider_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, [this] {
                logic_->seekToAbsFrame(logic_->mvStrtTotFr() + positionSlider_->sliderPosition());
            });
    });
    return row;
}

QWidget* MvWindow::buildFields() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    // `field` is a reference to the member pointer, so the call itself fills in `mvStartFld_` and
    // its fellows. The buddy lets the label's mnemonic put the focus in the field.
    auto addLabelled = [this, box, grid](const QString& title, QLineEdit*& field, const char* name, int row,
                                         int column) {
        field = new QLineEdit(box);
        field->setObjectName(name);
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance("00:00:00:00") + 24);
        auto* label = new QLabel(title, box);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    addLabelled(tr("Movie &Start:"), mvStartFld_, "mvStartFld", 0, 0);
    addLabelled(tr("&TC:"), tmcdFld_, "tmcdFld", 0, 2);
    addLabelled(tr("Pre-&Roll (s):"), preRollSecsFld_, "preRollSecsFld", 0, 4);
    // The timecode under the playhead: read and copied, never typed into.
    setFieldLocked(tmcdFld_, true);

    tcAdrsBtn_ = new QPushButton(box);
    tcAdrsBtn_->setObjectName("tcAdrsBtn");
    tcAdrsBtn_->setMinimumWidth(tcAdrsBtn_->fontMetrics().horizontalAdvance("Movie Start") + 32);
    auto* kinds = new QWidget(box);
    auto* kh = new QHBoxLayout(kinds);
    kh->setContentsMargins(0, 0, 0, 0);
    mxInBtn_ = new QRadioButton(tr("Mx &In"), kinds);
    syncPtBtn_ = new QRadioButton(tr("&Anchor"), kinds);
    mxOutBtn_ = new QRadioButton(tr("Mx &Out"), kinds);
    mxInBtn_->setObjectName("mxInBtn");
    syncPtBtn_->setObjectName("syncPtBtn");
    mxOutBtn_->setObjectName("mxOutBtn");
    // The tags follow the order of the list: 1 for Mx In, 2 for Anchor, 3 for Mx Out. Each handler
    // captures its tag by value, as the counter moves on.
    int tag = 1;
    for (QRadioButton* b : {mxInBtn_, syncPtBtn_, mxOutBtn_}) {
        kh->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, tag] { logic_->tcAdrsTypeBtn(tag); });
        ++tag;
    }
    prgStrtOrFrmTc_ = new QLabel(box);
    prgStrtOrFrmTc_->setObjectName("prgStrtOrFrmTc");
    defineFrFld_ = new QLineEdit(box);
    defineFrFld_->setObjectName("defineFrFld");
    defineFrFld_->setMinimumWidth(defineFrFld_->fontMetrics().horizontalAdvance("00:00:00:00") + 24);
    prgStrtOrFrmTc_->setBuddy(defineFrFld_);
    prgStrtOrFrmTc_->setMinimumWidth(prgStrtOrFrmTc_->fontMetrics().horizontalAdvance("Set Prg Strt:") + 8);
    grid->addWidget(tcAdrsBtn_, 1, 0, 1, 2);
    grid->addWidget(kinds, 1, 2, 1, 2);
    grid->addWidget(prgStrtOrFrmTc_, 1, 4);
    grid->addWidget(defineFrFld_, 1, 5);
    // The empty seventh column takes the spare width, which keeps the fields together at the left.
    grid->setColumnStretch(6, 1);

    connect(tcAdrsBtn_, &QPushButton::clicked, this, [this] { logic_->tcAdrsBtnClk(); });
    // Each field is a form of its own under the forms' rules: checked whenever it is left, and on
    // Return, which then goes on from it.
    auto* keys = new FormKeys(*box);
    // Builds the check for one field, with member pointers choosing its state in MvControls and
    // the logic's entry method. The entry takes no argument, so the typed text is stored in the
    // controls before it runs, and its result becomes the result of the check.
    const auto check = [this](QLineEdit* field, MvField MvControls::*into, bool (MvViewLogic::*entry)()) {
        return [this, field, into, entry] {
            // A field the logic has closed (its entry taken, the window going) has nothing to check.
            if (!logic_ || !(logic_->controls().*into).enabled)
                return true;
            (logic_->controls().*into).text = field->text().toStdString();
            return ((*logic_).*entry)();
        };
    };
    // Escape abandons the entry a field was opened for, as it cancels any form.
    const auto cancel = [this] { return logic_ && logic_->cancelEntry(); };
    keys->addField(
        *mvStartFld_, check(mvStartFld_, &MvControls::mvStartFld, &MvViewLogic::mvStartEnter), [] {}, cancel);
    keys->addField(
        *defineFrFld_, check(defineFrFld_, &MvControls::defineFrFld, &MvViewLogic::setFrmAddrsEntry), [] {},
        cancel);
    keys->addField(
        *preRollSecsFld_, check(preRollSecsFld_, &MvControls::preRollSecsFld, &MvViewLogic::preRollEntry),
        [this] {
            if (logic_)
                logic_->preRollReturned();
        },
        cancel);
    return box;
}

// Fits the largest 16:9 rectangle into the area and centres it. The picture is in no layout, so it
// has to be placed by hand on each resize and show. An area of 800 by 400 would need a height of
// 450, so the height becomes 400, the width 711 and the left edge 44.
void MvWindow::layoutPicture() {
    if (!pictureArea_ || !parts_.picture)
        return;
    const QSize area = pictureArea_->size();
    int w = area.width();
    int h = static_cast<int>(std::lround(w * 0.5625));
    if (h > area.height()) {
        h = area.height();
        w = static_cast<int>(std::lround(h / 0.5625));
    }
    parts_.picture->setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

void MvWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPicture();
}

void MvWindow::controlsChanged() {
    // Disabling or hiding the field that has the focus moves the focus on, which can run that
    // field's check and lead back here; the inner call is dropped.
    if (syncing_ || !logic_)
        return;
    syncing_ = true;
    const MvControls& c = logic_->controls();
    setField(mvStartFld_, c.mvStartFld);
    setField(tmcdFld_, c.tmcdFld);
    tmcdFld_->setEnabled(true); // shown read-only, always readable
    setField(preRollSecsFld_, c.preRollSecsFld);
    setField(defineFrFld_, c.defineFrFld);
    prgStrtOrFrmTc_->setText(toQString(c.prgStrtOrFrmTc.text));
    prgStrtOrFrmTc_->setEnabled(c.prgStrtOrFrmTc.enabled);
    prgStrtOrFrmTc_->setVisible(c.prgStrtOrFrmTc.shown);
    setButton(tcAdrsBtn_, c.tcAdrsBtn, true);
    // Radio buttons switch each other off; exclusive only while one of them is on.
    for (QRadioButton* b : {mxInBtn_, syncPtBtn_, mxOutBtn_})
        b->setAutoExclusive(false);
    // Qt refuses to uncheck the button that is on in an auto-exclusive group, so without the
    // switch above the state with all three off could not be shown.
    setButton(mxInBtn_, c.mxInBtn, false);
    setButton(syncPtBtn_, c.syncPtBtn, false);
    setButton(mxOutBtn_, c.mxOutBtn, false);
    for (QRadioButton* b : {mxInBtn_, syncPtBtn_, mxOutBtn_})
        b->setAutoExclusive(true);
    syncing_ = false;
    // Runs with the guard lifted: if moving the focus makes the logic change its controls again,
    // that change has to reach the widgets.
    applyFocus();
    updateTransport();
}

void MvWindow::applyFocus() {
    MvControls& c = logic_->controls();
    const MvFocus focus = c.focus;
    // A request for focus counts once. It is cleared before `setFocus`, which may lead back here,
    // and so that later updates do not pull the focus away from where the user has put it.
    c.focus = MvFocus::None;
    QWidget* target = nullptr;
    switch (focus) {
    case MvFocus::MovieStart:
        target = mvStartFld_;
        break;
    case MvFocus::DefineFrame:
        target = defineFrFld_;
        break;
    case MvFocus::PreRoll:
        target = preRollSecsFld_;
        break;
    case MvFocus::Player:
        target = parts_.picture;
        break;
    case MvFocus::None:
        break;
    }
    // A disabled target is passed over, and the request is not kept for later.
    if (target && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

void MvWindow::updateTransport() {
    if (!logic_)
        return;
    MoviePlayer& player = *parts_.player;
    const bool movie = logic_->hasLoadedMovie();
    playBttn_->setEnabled(movie);
    // Without a frame rate a slider position cannot be turned into a time, so the slider stays off
    // even with a movie loaded.
    positionSlider_->setEnabled(movie && logic_->frmRt() > 0);
    playBttn_->setText(movie && !player.isPaused() ? tr("&Pause") : tr("&Play"));
    std::optional<double> time, duration;
    if (movie) {
        time = player.time();
        duration = player.duration();
    }
    timeLbl_->setText(timeText(time.value_or(-1)) + " / " + timeText(duration.value_or(-1)));
    // Left alone during a drag, or the timer would pull the handle back to the frame being shown.
    if (movie && logic_->frmRt() > 0 && duration && !positionSlider_->isSliderDown()) {
        // The index of the last frame: 10 s at 24 frames a second is 240 frames, so the range ends
        // at 239. A movie shorter than two frames gets the range 0 to 0.
        const int last = static_cast<int>(std::max(0.0, std::floor(*duration * logic_->frmRt()) - 1));
        // Silenced so that nothing listening to the slider takes the movie's own progress for a
        // change made by the user.
        positionSlider_->blockSignals(true);
        positionSlider_->setRange(0, last);
        if (auto frame = logic_->crrntMvFrame())
            positionSlider_->setValue(static_cast<int>(*frame));
        positionSlider_->blockSignals(false);
    }
}

namespace {

// A text field of the window that has the keyboard focus is being edited.
bool editingText(QWidget* window) {
    // Asks the given window for its focus widget, not the application, so the answer concerns the
    // window the key was sent to. Read-only fields do not count as being edited.
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable();
    return qobject_cast<QAbstractSpinBox*>(focus) != nullptr;
}

} // namespace

void MvWindow::watchKeys() {
    // Option+Left/Right step the movie from every window of the document (one document is open at a
    // time), never from a dialog: the filter sits on the application and picks the windows.
    qApp->installEventFilter(this);
}

bool MvWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees every event sent to the GUI thread's objects, so the cheap test of the type
    // comes first.
    if (event->type() == QEvent::KeyPress && logic_ && !closing_) {
        // Qt also sends a key press to the native QWindow before the widget. That one is no
        // QWidget, so `top` stays null and the press is not taken twice.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* top = widget ? widget->window() : nullptr;
        auto* key = static_cast<QKeyEvent*>(event);
        const int direction = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
        // Dialogs and open menus keep their keys.
        const bool stepsHere = top && !qobject_cast<QDialog*>(top) && top->windowType() != Qt::Popup;
        if (stepsHere && direction != 0) {
            // Only these four modifiers matter. Others, such as the keypad flag that macOS sets on
            // arrow keys, are masked out so that the comparison with Option alone still holds.
            const Qt::KeyboardModifiers mods =
                key->modifiers() & (keys::kOption | keys::kCommand | keys::kControl | keys::kShift);
            const bool ownWindow = top == this;
            // Text being edited is reported only for the other windows; for the movie window
            // itself that argument is false. When the logic takes the key, returning true keeps it
            // from the focused widget.
            if (logic_->stepKey(direction, mods == keys::kOption, ownWindow, !ownWindow && editingText(top)))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MvWindow::orderOut() {
    if (isVisible())
        hide();
}

void MvWindow::orderFront() {
    // Once the document is closing, a late command must not bring the hidden window back.
    if (closing_)
        return;
    bringForward(*this);
}

void MvWindow::syncTitle() {
    const QString title = sOTO.wrkPrntInfo.empty() ? document_.displayName() : toQString(sOTO.wrkPrntInfo);
    setWindowTitle(title);
}

void MvWindow::closeForDocument() {
    // Set before `hide()`, which runs `hideEvent` at once: the frame is still saved there, but the
    // logic is no longer told that the view disappears.
    closing_ = true;
    transportTimer_->stop();
    hide();
}

void MvWindow::closeEvent(QCloseEvent* event) {
    // The window never closes while its document is open: it only disappears.
    event->ignore();
    orderOut();
}

void MvWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The title is read afresh on each show, so a change made while the window was hidden is
    // picked up.
    syncTitle();
    logic_->viewWillAppear();
    transportTimer_->start();
    layoutPicture();
}

void MvWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised. The movie
    // still counts as shown then, so the timer and the logic carry on.
    if (event->spontaneous())
        return;
    transportTimer_->stop();
    saveFrame();
    if (!closing_) {
        logic_->viewWillDisappear();
        logic_->viewDidDisappear();
    }
}

void MvWindow::restoreFrame() {
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        tavrine::restoreFrame(*this, frame);
    // The saved frame may lie on a screen that is no longer connected. Saving straight afterwards
    // makes the adjusted place the stored one.
    keepOnScreen(*this);
    saveFrame();
}

void MvWindow::saveFrame() {
    QSettings().setValue(kFrameName, saveGeometry());
}

} // namespace tavrine
