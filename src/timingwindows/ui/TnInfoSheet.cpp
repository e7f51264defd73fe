/*
 * Shows one event's fields in a window and passes what the user does to TnInfoViewController.
 * Control runs in a circle: a widget signal calls the controller, the controller calls
 * stateChanged(), and refresh() writes its state back into the widgets. typing_ marks fields with
 * an edit under way, refreshing_ marks the sheet's own writes, and closed_ cuts the circle once
 * the window is going away. The leeway dialog at the end puts a set of radio buttons over LeewayVC
 * in the same manner.
 */
#include "timingwindows/ui/TnInfoSheet.h"

#include "platform/ui/BringForward.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/LockedField.h"
#include "platform/ui/OpeningWindowKeys.h"
#include "platform/ui/WindowFrames.h"
#include "timingwindows/ui/TnWindow.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

namespace tavrine {

namespace {

QString toQ(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The controller receives this sheet before its widgets exist. build() must therefore run before
// viewDidLoad(), because refresh() uses the description, the boxes and the buttons without a null
// check.
TnInfoSheet::TnInfoSheet(QWidget* parent, const QString& title)
    : QWidget(parent, Qt::Window), title_(title), controller_(std::make_unique<TnInfoViewController>(*this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("tnInfoSheet");
    build();
    const QByteArray frame = QSettings().value(TnInfoViewController::frameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    // Runs after the saved frame is restored, so that a frame stored under another screen
    // arrangement is corrected too.
    keepOnScreen(*this);
    controller_->viewDidLoad();
    tapPad_->tap().onTap = [this](const std::string& tempo) { controller_->tapTempo(tempo); };
}

TnInfoSheet::~TnInfoSheet() {
    // The fields outlive the controller while the widget tree is taken down; they may not reach it.
    closed_ = true;
    // Members are destroyed before the QWidget base deletes its children, so controller_ is gone
    // while the line edits still live. A late signal from one of them would call into a destroyed
    // object.
    for (QLineEdit* line : lines_)
        if (line)
            line->disconnect(this);
    description_->disconnect(this);
    tapPad_->tap().onTap = nullptr;
}

// Gives null for an index out of range and also for controls that are not one-line fields, such as
// the description.
QLineEdit* TnInfoSheet::field(size_t control) const {
    return control < lines_.size() ? lines_[control] : nullptr;
}

// Makes the line edit for a control and files it in lines_ under the control's index, where
// refresh(), commit() and applyFocus() look it up. The caller must put the widget into a layout,
// which gives it its parent.
QLineEdit* TnInfoSheet::addLine(size_t control, const char* name) {
    auto* line = new QLineEdit;
    line->setObjectName(name);
    lines_[control] = line;
    // textEdited comes only from the user's typing and not from setText(), so refresh() can write
    // the field without being taken for an edit.
    connect(line, &QLineEdit::textEdited, this, [this, control](const QString& text) {
        // The controller holds the text first: beginning to edit redraws the sheet from it.
        controller_->setText(control, text.toStdString());
        // Beginning is reported once per edit: typing "120" calls setText three times but
        // controlTextDidBeginEditing once. commit() clears the flag for the next edit.
        if (!typing_[control]) {
            typing_[control] = true;
            controller_->controlTextDidBeginEditing(control);
        }
    });
    return line;
}

void TnInfoSheet::build() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto label = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };

    auto* timecode = addLine(tnctl::Timecode, "smpteFld");
    timecode->setPlaceholderText("hh:mm:ss:ff");
    form->addRow(label("&Timecode:", timecode), timecode);

    picEdit_ = new QComboBox;
    picEdit_->setObjectName("picEdtBttn");
    for (int i = 0; i < TnTableModel::picEditItemCount; ++i)
        picEdit_->addItem(TnTableModel::picEditTitle(i));
    // activated is sent for a user's choice only, so setCurrentIndex() in refresh() does not come
    // back here as a change.
    connect(picEdit_, &QComboBox::activated, this, [this](int item) { controller_->picEditChange(item); });
    form->addRow(label("&Picture edit:", picEdit_), picEdit_);

    description_ = new QPlainTextEdit;
    description_->setObjectName("dscrptFld");
    description_->setTabChangesFocus(true);
    description_->setMinimumHeight(56);
    description_->setMaximumHeight(80);
    // Unlike textEdited, textChanged also fires for setPlainText(). Without the refreshing_ test,
    // the sheet's own redraw would be reported to the controller as typing.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        if (!refreshing_)
            controller_->textDidChange(description_->toPlainText().toStdString());
    });
    form->addRow(label("&Description:", description_), description_);

    auto* beat = addLine(tnctl::Beat, "beatFld");
    form->addRow(label("&Beat:", beat), beat);

    auto* meterRow = new QHBoxLayout;
    auto* meter = addLine(tnctl::Meter, "meterFld");
    meter->setPlaceholderText("4/4");
    meterRow->addWidget(meter);
    // The bar count and its two labels sit in one widget, so refresh() can show or hide them
    // together.
    meterStack_ = new QWidget;
    meterStack_->setObjectName("newMrtrStackVu");
    auto* stack = new QHBoxLayout(meterStack_);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* bars = addLine(tnctl::Bars, "mtrDuratnFld");
    bars->setMaximumWidth(64);
    stack->addWidget(label("fo&r", bars));
    stack->addWidget(bars);
    stack->addWidget(new QLabel("bars"));
    meterRow->addWidget(meterStack_);
    form->addRow(label("&Meter:", meter), meterRow);

    auto* tempoRow = new QHBoxLayout;
    auto* tempo = addLine(tnctl::Tempo, "tempoFld");
    tempoRow->addWidget(tempo);
    tapPad_ = new TempoTapPad;
    // The pad is as tall as the tempo field but at least 24 pixels: a hint of 20 gives 24, a hint
    // of 30 gives 30.
    tapPad_->setFixedHeight(std::max(tempo->sizeHint().height(), 24));
    tempoRow->addWidget(tapPad_);
    form->addRow(label("Temp&o:", tempo), tempoRow);

    hit_ = new QCheckBox("&Hit");
    hit_->setObjectName("hitChkBox");
    // The boxes use clicked rather than toggled, since setChecked() in refresh() would emit
    // toggled and send the state back to the controller.
    connect(hit_, &QCheckBox::clicked, this, [this](bool on) { controller_->hitChkBxChange(on); });
    conform_ = new QCheckBox("&Conform later events");
    conform_->setObjectName("cnfrmChkBox");
    connect(conform_, &QCheckBox::clicked, this, [this](bool on) { controller_->chngCnfrmChkBox(on); });
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(hit_);
    boxes->addWidget(conform_);
    boxes->addStretch();
    form->addRow(boxes);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buildButtons());
    setMinimumWidth(380);
    // Must come last, as it uses the fields made above and the Enter and Cancel buttons made by
    // buildButtons().
    takeKeyboard();
}

// Enter gets no click handler here. takeKeyboard() gives it to FormKeys, which has the field with
// the keyboard checked before the entry goes through.
QHBoxLayout* TnInfoSheet::buildButtons() {
    leeway_ = new QPushButton("&Leeway\u2026");
    leeway_->setObjectName("useLeewayBttn");
    connect(leeway_, &QPushButton::clicked, this, [this] { controller_->leewayBttnClicked(); });
    cancel_ = new QPushButton("Cancel");
    cancel_->setObjectName("cancelBttn");
    connect(cancel_, &QPushButton::clicked, this, [this] { controller_->cancelAddEdit(); });
    enter_ = new QPushButton("&Enter");
    enter_->setObjectName("enterBttn");
    // A plain QWidget does not close on Escape as a QDialog does, so the shortcut presses Cancel
    // and takes the same path as the mouse.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, cancel_, &QPushButton::click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(leeway_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(enter_);
    return buttons;
}

// The fields take the keyboard by the forms' rules: each one-line field is checked whenever it is left,
// and Return or a click on Enter checks the field with the keyboard first.
void TnInfoSheet::takeKeyboard() {
    auto* keys = new FormKeys(*this, *enter_, [this] {
        // After an addition the keyboard goes back to the field that starts the next event.
        if (controller_->enterBttnClicked() == TnEnterResult::StaysOpen)
            applyFocus();
    });
    FormKeys::setCancelButton(*cancel_);
    for (size_t control : {tnctl::Timecode, tnctl::Beat, tnctl::Meter, tnctl::Bars, tnctl::Tempo})
        keys->addField(*lines_[control], [this, control] { return commit(control); });
    // "for [1] bars" and the tap pad come and go beside their fields; nothing moves when they do.
    keepRoomWhenHidden(*meterStack_);
    keepRoomWhenHidden(*tapPad_);
}

// Ends the edit of one field and returns the controller's verdict on it. The text is stored again
// first, so fieldLeft() judges exactly what the field shows, even if nothing was typed.
bool TnInfoSheet::commit(size_t control) {
    // Fields can still lose the keyboard while the window closes. Answering true lets them go
    // without asking the controller.
    if (closed_)
        return true;
    controller_->setText(control, lines_[control]->text().toStdString());
    typing_[control] = false;
    return controller_->fieldLeft(control);
}

// Copies the controller's whole state into the widgets. It can run in the middle of typing,
// because addLine()'s handler calls the controller on each change.
void TnInfoSheet::refresh() {
    if (closed_)
        return;
    refreshing_ = true;
    const TnInfoSheetState& s = controller_->state();
    for (size_t i = 0; i < tnctl::Count; ++i) {
        QLineEdit* line = lines_[i];
        if (!line)
            continue;
        const auto& c = s.controls[i];
        // An unchanged text is left alone, since setText() would move the cursor to the end and
        // drop the field's undo history while the user types.
        if (line->text() != toQ(c.text))
            line->setText(toQ(c.text));
        setFieldState(*line, c.enabled, !c.editable);
        // The bars field is shown and hidden through meterStack_ below, along with its labels.
        if (i != tnctl::Bars)
            line->setVisible(c.shown);
    }
    const auto& d = s.controls[tnctl::Description];
    // setPlainText() puts the cursor back at the start and clears the undo history, so it is used
    // only when the text differs.
    if (description_->toPlainText() != toQ(d.text))
        description_->setPlainText(toQ(d.text));
    setFieldLocked(description_, !d.editable);
    picEdit_->setCurrentIndex(s.picEdtItem);
    picEdit_->setEnabled(s.controls[tnctl::PicEdit].enabled);
    hit_->setChecked(s.hitOn);
    hit_->setEnabled(s.controls[tnctl::Hit].enabled);
    conform_->setChecked(s.conformOn);
    conform_->setEnabled(s.controls[tnctl::Conform].enabled);
    tapPad_->setVisible(s.controls[tnctl::TapPad].shown);
    leeway_->setVisible(s.controls[tnctl::Leeway].shown);
    meterStack_->setVisible(s.controls[tnctl::MeterStack].shown);
    enter_->setEnabled(s.controls[tnctl::Enter].enabled);
    refreshing_ = false;
    applyTitle();
}

// An empty subtitle leaves the bare title: "Event" stays "Event", while a subtitle of "1M2" gives
// "Event — 1M2".
void TnInfoSheet::applyTitle() {
    const std::string& subtitle = controller_->state().subtitle;
    setWindowTitle(subtitle.empty() ? title_ : title_ + " \u2014 " + toQ(subtitle));
}

// The controller is prepared before show(), so the window does not first appear with old contents.
// The focus is set after viewDidAppear(), once the controller has had its chance to choose the
// field.
void TnInfoSheet::showSheet(bool optionHeld) {
    controller_->viewWillAppear(optionHeld);
    show();
    controller_->viewDidAppear();
    bringToFront();
    // Opened by its key, it is typed into at once: what comes before the desktop activates it is its own.
    takeKeysWhileOpening(*this);
}

void TnInfoSheet::bringToFront() {
    if (isVisible()) // a sheet not shown yet comes forward when `showSheet` shows it
        bringForward(*this);
    applyFocus();
}

// Moves the keyboard to the control named by the controller's state. If that control is neither
// the description nor a one-line field, the focus stays where it is.
void TnInfoSheet::applyFocus() {
    const size_t focus = controller_->state().focus;
    if (focus == tnctl::Description)
        description_->setFocus();
    else if (focus < tnctl::Count && lines_[focus])
        lines_[focus]->setFocus();
}

void TnInfoSheet::saveFrame() {
    QSettings().setValue(TnInfoViewController::frameName, saveGeometry());
}

// closed_ is set before the controller is told, so state changes it reports while disappearing no
// longer redraw the sheet, and a second close event does not repeat the two calls. Accepting the
// event then lets WA_DeleteOnClose delete the sheet.
void TnInfoSheet::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        controller_->viewWillDisappear();
        controller_->viewDidDisappear();
    }
    event->accept();
}

// ---- the leeway dialog ----

LeewayDialog::LeewayDialog(std::unique_ptr<LeewayVC> vc, QWidget* parent)
    : QDialog(parent), vc_(std::move(vc)) {
    setObjectName("leewayDialog");
    setWindowTitle("Leeway");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Let the tempo land its end point:"));
    group_ = new QButtonGroup(this);
    const std::pair<int, const char*> offsets[] = {{85, "&2 frames early"}, {86, "&1 frame early"},
                                                   {87, "&Right on"},       {88, "1 frame &late"},
                                                   {89, "2 frames la&te"},  {90, "&3 frames late"}};
    for (const auto& [tag, title] : offsets) {
        auto* button = new QRadioButton(title);
        group_->addButton(button, tag);
        layout->addWidget(button);
    }
    // Loaded before the selection is read from it on the next line. That selection must be one of
    // the tags above, since button() returns null for an unknown id.
    vc_->viewDidLoad();
    group_->button(vc_->slctdLeewayBttn())->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int tag) { vc_->useLeeway(tag); });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &LeewayDialog::ok);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Confirms the choice first and then accepts; done() sees Accepted and does not call
// windowClosed().
void LeewayDialog::ok() {
    vc_->okLeeway();
    accept();
}

// accept() and reject() both end here, so Cancel, Escape and the close box are reported to the
// controller at this one place.
void LeewayDialog::done(int result) {
    if (result != QDialog::Accepted)
        vc_->windowClosed();
    QDialog::done(result);
}

} // namespace tavrine
