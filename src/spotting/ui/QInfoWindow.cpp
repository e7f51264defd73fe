/*
 * Builds the cue entry form and carries its contents both ways between the widgets and the
 * controller's form struct. A user action first runs readForm, which copies the widgets into that
 * struct, and then calls the controller method for the action; a call without the read before it
 * would work on stale entries. The controller acts on the window through the QInfoView overrides,
 * of which showForm writes part of the struct back. Cancel, Escape and the window's close button
 * go to the controller's closeQinfWnd, while closeWindow does the actual hiding.
 */
#include "spotting/ui/QInfoWindow.h"

#include "cueeditor/ErrorCatching.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/WindowFrames.h"
#include "spotting/ui/NoteTextEdit.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <utility>

namespace tavrine {

namespace {

QPlainTextEdit* descriptionView(const char* name) {
    auto* view = new QPlainTextEdit;
    view->setObjectName(name);
    // Tab moves on to the next field instead of typing a tab character into the text.
    view->setTabChangesFocus(true);
    view->setFixedHeight(48);
    return view;
}

} // namespace

const QStringList& QInfoWindow::usageItems() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const QStringList items{"BI", "BV", "VI", "VV", "MT", "ET", "SRC"};
    return items;
}

QInfoWindow::QInfoWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(std::make_unique<QInfoViewController>(*this)) {
    setObjectName("qInfoWindow");
    setWindowTitle("Cue Info");
    // Closing only hides the window; the object lives on until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* form = new QFormLayout;
    cueIdFld_ = new QLineEdit;
    cueIdFld_->setObjectName("cueIdFld");
    titleFld_ = new QLineEdit;
    titleFld_->setObjectName("titleFld");
    inSmpteFld_ = timecodeField("inSmpteFld");
    spSmpteFld_ = timecodeField("spSmpteFld");
    outSmpteFld_ = timecodeField("outSmpteFld");
    spSmpteFld_->setText("00:00:00:00");
    // Matches the unticked sync box; from here on showForm sets the enabled state from hasSp.
    spSmpteFld_->setEnabled(false);
    mxInDscrptFld_ = descriptionView("mxInDscrptFld");
    spDscrptFld_ = descriptionView("spDscrptFld");
    spDscrptFld_->setEnabled(false); // as the sync box: no sync point, nothing to describe
    mxOutDscrptFld_ = descriptionView("mxOutDscrptFld");
    noteFld_ = new NoteTextEdit;
    noteFld_->setObjectName("noteFld");
    noteFld_->setTabChangesFocus(true);
    noteFld_->setMinimumHeight(110);
    usagePopup_ = new QComboBox;
    usagePopup_->setObjectName("usagePopup");
    // The first item added to an empty combo box becomes current, so the pop-up starts at "BI".
    usagePopup_->addItems(usageItems());
    srcChkBox_ = new QCheckBox("So&urce");
    srcChkBox_->setObjectName("srcChkBox");
    trkdChkBox_ = new QCheckBox("Trac&ked");
    trkdChkBox_->setObjectName("trkdChkBox");
    spChkBox_ = new QCheckBox("S&ync point");
    spChkBox_->setObjectName("spChkBox");

    form->addRow("Cue ID:", cueIdFld_);
    form->addRow("Title:", titleFld_);
    form->addRow("Mx In:", inSmpteFld_);
    form->addRow("In description:", mxInDscrptFld_);
    auto* syncRow = new QHBoxLayout;
    syncRow->addWidget(spChkBox_);
    syncRow->addWidget(spSmpteFld_, 1);
    form->addRow("Sync:", syncRow);
    form->addRow("Sync description:", spDscrptFld_);
    form->addRow("Mx Out:", outSmpteFld_);
    form->addRow("Out description:", mxOutDscrptFld_);
    form->addRow("Note:", noteFld_);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(usagePopup_);
    typeRow->addSpacing(12);
    typeRow->addWidget(srcChkBox_);
    typeRow->addWidget(trkdChkBox_);
    typeRow->addStretch(1);
    form->addRow("Usage:", typeRow);

    auto* cancel = new QPushButton("&Cancel");
    cancel->setObjectName("cancelBtn");
    enterBtn_ = new QPushButton("&Enter");
    enterBtn_->setObjectName("enterBtn");
    // Enter starts disabled and changes only through setEnterEnabled.
    enterBtn_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(enterBtn_);
    auto* layout = new QVBoxLayout(this);
    // Adding the form to the window's own layout makes the window the parent of the widgets made
    // above. The findChildren call below finds them only because this has happened.
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 640);

    connectControls(cancel);
    // Option+Space brings the movie forward from this window and its fields only.
    installEventFilter(this);
    // Covers just the children that exist now; a widget added to the window later needs the filter
    // installed for itself.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Runs after the widgets are made, since the controller has this window as its view and
    // overrides such as showForm use the widget pointers without checking them.
    controller_->viewDidLoad();
    cueIdFld_->setPlaceholderText(toQString(controller_->cueIdPlaceholder()));
}

QInfoWindow::~QInfoWindow() = default;

// The fields take the keyboard by the forms' rules: each check runs when its field is left, and Return
// or a click on Enter runs the check of the field with the keyboard before Enter.
void QInfoWindow::connectControls(QPushButton* cancel) {
    auto* keys = new FormKeys(*this, *enterBtn_, [this] {
        readForm();
        controller_->enterBttnClicked();
    });
    keys->addField(*cueIdFld_, [this] {
        readForm();
        return controller_->cueIdEntry();
    });
    // The title has no check of its own; its text reaches the controller with the next readForm.
    keys->addField(*titleFld_);
    const std::pair<QLineEdit*, int> timecodes[] = {
        {inSmpteFld_, tcfield::MxIn}, {spSmpteFld_, tcfield::Sync}, {outSmpteFld_, tcfield::MxOut}};
    // The lambda copies the field number, because the array is gone by the time a check runs.
    for (const auto& [edit, field] : timecodes)
        keys->addField(*edit, [this, field] {
            readForm();
            return controller_->tcEntry(field);
        });
    // The keyboard stays on the box; the sync field comes next in the Tab order, its text selected.
    connect(spChkBox_, &QCheckBox::toggled, this, [this](bool on) {
        readForm();
        controller_->spChkChng(on);
        // Selecting comes after the controller call, since a setText from showForm would drop an
        // earlier selection.
        if (on)
            spSmpteFld_->selectAll();
    });
    // One handler serves both boxes: readForm takes both states, so the controller needs no
    // argument to tell which one changed.
    for (QCheckBox* box : {srcChkBox_, trkdChkBox_})
        connect(box, &QCheckBox::toggled, this, [this] {
            readForm();
            controller_->mxTypeChng();
        });
    FormKeys::setCancelButton(*cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { controller_->closeQinfWnd(); });
}

QLineEdit* QInfoWindow::timecodeField(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText("00:00:00:00");
    return edit;
}

// Gives nullptr for a form field that is not a line edit, so callers must test the result as
// focusField does.
QLineEdit* QInfoWindow::field(QInfoField which) const {
    switch (which) {
    case QInfoField::CueId:
        return cueIdFld_;
    case QInfoField::Title:
        return titleFld_;
    case QInfoField::MxIn:
        return inSmpteFld_;
    case QInfoField::Sync:
        return spSmpteFld_;
    case QInfoField::MxOut:
        return outSmpteFld_;
    default:
        return nullptr;
    }
}

void QInfoWindow::showForNewCue() {
    // Written by closeWindow. With nothing stored yet, the size set in the constructor stands.
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    // Comes after the restore, because a stored frame may lie on a screen that is no longer there.
    keepOnScreen(*this);
    controller_->viewWillAppear();
    bringForward(*this);
    cueIdFld_->setFocus();
    // The controller can refuse only once the window is up; a false result closes it again through
    // the normal path, so the frame is saved and closed() is emitted.
    if (!controller_->viewDidAppear())
        closeWindow();
}

void QInfoWindow::readForm() {
    QInfoForm& f = controller_->form;
    // Only the cue ID is trimmed: " 1M2 " is stored as "1M2", while the title and timecodes keep
    // their spaces for the controller to see.
    f.cueId = cueIdFld_->text().trimmed().toStdString();
    f.title = titleFld_->text().toStdString();
    f.inTc = inSmpteFld_->text().toStdString();
    f.spTc = spSmpteFld_->text().toStdString();
    f.outTc = outSmpteFld_->text().toStdString();
    f.inDscrpt = mxInDscrptFld_->toPlainText().toStdString();
    f.spDscrpt = spDscrptFld_->toPlainText().toStdString();
    f.outDscrpt = mxOutDscrptFld_->toPlainText().toStdString();
    f.usage = usagePopup_->currentText().toStdString();
    f.source = srcChkBox_->isChecked();
    f.tracked = trkdChkBox_->isChecked();
    f.hasSp = spChkBox_->isChecked();
    f.note = noteFld_->noteText();
}

void QInfoWindow::showForm() {
    const QInfoForm& f = controller_->form;
    // Without the block on the sync box, setChecked would fire toggled in the middle of this
    // method. Its handler runs readForm, which would overwrite the form, note included, with
    // widgets that are only half updated.
    const QSignalBlocker blockers[] = {QSignalBlocker(cueIdFld_), QSignalBlocker(inSmpteFld_),
                                       QSignalBlocker(spSmpteFld_), QSignalBlocker(outSmpteFld_),
                                       QSignalBlocker(spChkBox_)};
    // Title, usage, the In and Out descriptions and the source and tracked boxes are not written
    // back; they stay as the user left them.
    cueIdFld_->setText(toQString(f.cueId));
    inSmpteFld_->setText(toQString(f.inTc));
    spSmpteFld_->setText(toQString(f.spTc));
    outSmpteFld_->setText(toQString(f.outTc));
    spChkBox_->setChecked(f.hasSp);
    spSmpteFld_->setEnabled(f.hasSp);
    // Disabled, not read-only: the Tab chain passes it by and no typing can vanish into it.
    spDscrptFld_->setEnabled(f.hasSp);
    if (!f.hasSp)
        spDscrptFld_->clear();
    // An unchanged note leaves the editor untouched, and with it the cursor and undo history.
    if (!(f.note == noteFld_->noteText()))
        noteFld_->setNoteText(f.note, QInfoViewController::noteFontSize);
}

void QInfoWindow::setEnterEnabled(bool enabled) {
    enterBtn_->setEnabled(enabled);
}

void QInfoWindow::focusField(QInfoField which) {
    if (QLineEdit* edit = field(which))
        edit->setFocus();
}

void QInfoWindow::closeWindow() {
    // Stops a nested or repeated call from saving the frame and emitting closed() a second time.
    if (closing_)
        return;
    closing_ = true;
    QSettings().setValue(kFrameName, saveGeometry());
    if (isVisible())
        hide();
    // The controller hears of the closing before the listeners of closed() do.
    controller_->viewDidDisappear();
    emit closed();
}

void QInfoWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from hiding the window by itself, so the controller decides and
    // closeWindow does the rest.
    event->ignore();
    controller_->closeQinfWnd();
}

bool QInfoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (keys::isMovieToFrontKey(key->key(), key->modifiers())) {
            NotificationCenter::defaultCenter().post(notification::MovieToFront);
            // Returning true swallows the key, so the space is not typed into the field that has
            // the keyboard.
            return true;
        }
        // Escape with a modifier held is passed on as an ordinary key.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            controller_->closeQinfWnd(); // as Cancel
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrine
