/*
 * Builds the cue editor's form, passes what the user does in it to the session and redraws the
 * controls from the session's view. A timecode reaches the session at each keystroke and is
 * committed when its field is left, while the title, descriptions, note, usage and check marks are
 * handed over together by `pullTexts`. `refresh` writes the view back with `refreshing_` set, so
 * that focus changes it causes do not commit a field again. Entering ends in `pressEnter`, which
 * closes the window once the session reports the cue as committed and otherwise redraws it.
 */
#include "cueeditor/ui/EditCueWindow.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/LockedField.h"
#include "platform/ui/WindowFrames.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrine {

namespace {

// Indexed by scope id, as is `kScopeTitles`: the position here is the button's id in the group,
// the value given to `chooseScope` and the index into `scopesEnabled`. Reordering one table alone
// would put a title on the wrong scope.
const char* const kScopeNames[cnfrm::ScopeCount] = {
    "noneBtn",           "restOfQbtn", "allOfQbtn", "restOfQandFollowingBtn", "allOfQandFollowingBtn",
    "allFollowingQsBtn", "allCuesBtn"};
// The letter after each ampersand is the Alt key of that button. N, R, A, F, D, W and L are used
// by no other control of this window; with a letter shared by two, Qt would only move the focus
// between them instead of clicking.
const char* const kScopeTitles[cnfrm::ScopeCount] = {"&None",
                                                     "&Rest of cue",
                                                     "&All of cue",
                                                     "Rest of cue and &following cues",
                                                     "All of cue an&d following cues",
                                                     "All follo&wing cues",
                                                     "All cues of the ree&l"};
// Per timing: DB, DG, DR, then the left and right arrows.
const char* const kMarkTexts[5] = {"Δ", "Δ", "Δ", "◀", "▶"};
// The first three marks share one glyph, so the colour alone tells them apart. The order must
// match `kMarkTexts` and the `bits` table in `refresh`.
const char* const kMarkColours[5] = {"#1f5fbf", "#2e8b3a", "#b3261e", "#444", "#444"};
const char* const kUsages[] = {"BI", "VI", "BV", "VV", "MT", "EndT", "Logo", "Other"};

std::string toStd(const QString& s) {
    return s.toStdString();
}
QString toQ(const std::string& s) {
    return QString::fromStdString(s);
}

// `setText` moves the cursor to the end and clears the field's undo history, so an unchanged text
// is left alone. It does not emit `textEdited` either, so a redraw never looks like typing to the
// timecode handlers.
void setTextKeepingCursor(QLineEdit* field, const std::string& text) {
    if (field->text() != toQ(text))
        field->setText(toQ(text));
}

} // namespace

EditCueWindow::EditCueWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Closing also deletes the window, so a pointer to it must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("editCueWindow");
    setWindowTitle("Edit Cue");
    build();
    const QByteArray frame = QSettings().value(kFrameName).toByteArray();
    if (!frame.isEmpty())
        restoreFrame(*this, frame);
    // Runs after the restore, because the saved frame may lie on a screen that is no longer
    // connected.
    keepOnScreen(*this);
    // Hands the session this window as its `EditCueStuff`. The form must be built by now, since
    // `showSession` redraws through the control pointers.
    session_.viewDidLoad(*this);
    // Installed on the application, so that key presses bound for any child field pass through
    // `eventFilter` before the field gets them.
    qApp->installEventFilter(this);
}

// A window deleted while still visible is hidden by the `QWidget` destructor, when this class's
// `hideEvent` can no longer be reached, so the session is told from here. After an ordinary close
// the window is already hidden and `session_.close()` runs a second time, following the one in
// `closeEvent`; it has to stand being repeated.
EditCueWindow::~EditCueWindow() {
    qApp->removeEventFilter(this);
    if (sOTO.editQVisible && isVisible())
        session_.viewDidDisappear();
    else
        session_.close();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; the session is told only of shows the program makes. The two calls enclose the base
// class's handling, one before it and one after.
void EditCueWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        session_.viewWillAppear();
    QWidget::showEvent(event);
    if (!event->spontaneous())
        session_.viewDidAppear();
}

void EditCueWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        session_.viewDidDisappear();
}

// With `WA_DeleteOnClose` Qt defers the deletion to the event loop, so the session, a member of
// this window, still exists when this returns to its caller.
void EditCueWindow::closeEditCueWnd() {
    close();
}

// The movie handed over a frame address: the editor comes forward with the field it went into.
void EditCueWindow::showSession() {
    refresh();
    bringForward(*this);
}

// Row `i` holds Mx In, sync point and Mx Out in that order, and `TcField` is `i + 1`;
// `timecodeField`, `commitTimecode` and `refresh` rely on the same numbering.
QWidget* EditCueWindow::buildTimings() {
    auto* box = new QGroupBox("Timings");
    auto* grid = new QGridLayout(box);
    const char* names[3] = {"Mx &In", "&Sync point", "Mx &Out"};
    const char* descriptionNames[3] = {"In description", "Sync description", "Out description"};
    for (int i = 0; i < 3; ++i) {
        tc_[i] = new QLineEdit;
        tc_[i]->setObjectName(QString("tc%1").arg(i + 1));
        tc_[i]->setMinimumWidth(110);
        descriptions_[i] = new QLineEdit;
        descriptions_[i]->setObjectName(QString("description%1").arg(i + 1));
        descriptions_[i]->setMinimumWidth(220);
        descriptions_[i]->setPlaceholderText(descriptionNames[i]);
        auto* label = new QLabel(names[i]);
        label->setBuddy(tc_[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(tc_[i], i, 1);
        auto* marks = new QHBoxLayout;
        for (int m = 0; m < 5; ++m) {
            auto* mark = new QLabel(kMarkTexts[m]);
            mark->setStyleSheet(QString("color: %1; font-weight: bold;").arg(kMarkColours[m]));
            mark->setFixedWidth(16);
            // Five marks per row in one flat array: the left arrow of the sync point, row 1 and
            // mark 3, is at 1 * 5 + 3 = 8.
            marks_[i * 5 + m] = mark;
            marks->addWidget(mark);
        }
        grid->addLayout(marks, i, 2);
        grid->addWidget(descriptions_[i], i, 3);
        const TcField field = static_cast<TcField>(i + 1);
        connect(tc_[i], &QLineEdit::textEdited, this, [this, field](const QString& text) {
            session_.beginTcEditing(field);
            session_.setText(field, toStd(text));
            // A half-typed timecode cannot be entered by a click; the next `refresh` sets the
            // button again from the view's `enterEnabled`.
            enter_->setEnabled(false);
        });
    }
    grid->setColumnStretch(3, 1);
    spBox_ = new QCheckBox("Has s&ync point");
    grid->addWidget(spBox_, 3, 1, 1, 3);
    // `clicked` is emitted for the user's clicks but not for `setChecked`, so `refresh` can set
    // the box without coming back here. The texts are pulled first, as the redraw would otherwise
    // put the session's older ones over them.
    connect(spBox_, &QCheckBox::clicked, this, [this](bool on) {
        pullTexts();
        session_.setSpBox(on);
        refresh();
    });
    return box;
}

QWidget* EditCueWindow::buildScopes() {
    auto* box = new QGroupBox("Conform");
    auto* layout = new QVBoxLayout(box);
    scopes_ = new QButtonGroup(this);
    for (int id = 0; id < cnfrm::ScopeCount; ++id) {
        auto* button = new QRadioButton(kScopeTitles[id]);
        button->setObjectName(kScopeNames[id]);
        scopes_->addButton(button, id);
        layout->addWidget(button);
    }
    // The ids are the scope numbers, so the clicked id goes to the session unchanged. `idClicked`
    // is not emitted when `refresh` checks a button.
    connect(scopes_, &QButtonGroup::idClicked, this, [this](int id) {
        session_.chooseScope(id);
        refresh();
    });
    return box;
}

void EditCueWindow::build() {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    auto* idRow = new QHBoxLayout;
    cueId_ = new QLineEdit;
    cueId_->setObjectName("cueIdFld");
    editId_ = new QPushButton("&Change Cue ID");
    editId_->setObjectName("editQIdBtn");
    idRow->addWidget(cueId_);
    idRow->addWidget(editId_);
    title_ = new QLineEdit;
    title_->setObjectName("titleFld");
    top->addRow("Cue ID", idRow);
    top->addRow("&Title", title_);
    outer->addLayout(top);
    connect(editId_, &QPushButton::clicked, this, [this] {
        pullTexts();
        session_.beginCueId();
        refresh();
    });

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildTimings(), 1);
    middle->addWidget(buildScopes());
    outer->addLayout(middle);

    auto* lower = new QHBoxLayout;
    note_ = new QPlainTextEdit;
    // Tab moves on to the next control instead of inserting a tab character in the note.
    note_->setTabChangesFocus(true);
    note_->setPlaceholderText("Note");
    lower->addWidget(note_, 1);
    auto* types = new QVBoxLayout;
    usage_ = new QComboBox;
    for (const char* u : kUsages)
        usage_->addItem(u);
    // Must come before `lineEdit()`, which is null for a combo box that is not editable. It also
    // lets a cue keep a usage outside the list.
    usage_->setEditable(true);
    usage_->lineEdit()->setObjectName("usageFld");
    source_ = new QCheckBox("So&urce");
    source_->setObjectName("srcChkBox");
    tracked_ = new QCheckBox("Trac&ked");
    tracked_->setObjectName("trkdChkBox");
    auto* usageLabel = new QLabel("Usa&ge");
    usageLabel->setBuddy(usage_);
    types->addWidget(usageLabel);
    types->addWidget(usage_);
    types->addWidget(source_);
    types->addWidget(tracked_);
    types->addStretch();
    lower->addLayout(types);
    outer->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton("Cancel");
    cancel_->setObjectName("cancelBtn");
    enter_ = new QPushButton("&Enter");
    enter_->setObjectName("enterBtn");
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(cancel_);
    buttons->addWidget(enter_);
    outer->addLayout(buttons);
    // Cancelling goes straight to `close`, without `pullTexts` or `enter`, so the texts still in
    // the controls are not handed over.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it dereferences the fields and marks created above.
    takeKeyboard();
}

// The one-line fields take the keyboard by the forms' rules: the cue ID and the timecodes are checked
// whenever they are left, and Return or a click on Enter checks the field with the keyboard first.
void EditCueWindow::takeKeyboard() {
    auto* keys = new FormKeys(*this, *enter_, [this] { pressEnter(); });
    FormKeys::setCancelButton(*cancel_);
    keys->addField(*cueId_, [this] {
        // A redraw can disable the field that has the keyboard, which makes it lose the focus.
        // Answering true here lets it go without committing an ID in the middle of the redraw.
        if (refreshing_ || !cueId_->isEnabled()) // no ID is being edited
            return true;
        const bool taken = session_.commitCueId(toStd(cueId_->text()));
        refresh();
        return taken;
    });
    keys->addField(*title_);
    for (int i = 0; i < 3; ++i) {
        const TcField field = static_cast<TcField>(i + 1);
        keys->addField(*tc_[i], [this, field] { return commitTimecode(field); });
        keys->addField(*descriptions_[i]);
    }
    keys->addField(*usage_);
    // The change marks come and go beside the timecodes; the descriptions stay where they are.
    for (QLabel* mark : marks_)
        keepRoomWhenHidden(*mark);
}

// Valid for the three timecode fields, values 1 to 3; another value would index outside the array.
QLineEdit* EditCueWindow::timecodeField(TcField field) const {
    return tc_[static_cast<int>(field) - 1];
}

void EditCueWindow::slctCue(int row) {
    if (session_.loaded() && row == session_.row())
        return;
    // A row the session does not load leaves the controls showing the current cue.
    if (!session_.load(row))
        return;
    refresh();
}

bool EditCueWindow::commitTimecode(TcField field) {
    QLineEdit* edit = timecodeField(field);
    if (refreshing_ || !edit->isEnabled())
        return true;
    // Sent again although typing already sent it, because a text set by code raises no
    // `textEdited`.
    session_.setText(field, toStd(edit->text()));
    // Other fields may hold typed text too; it has to reach the session before the `refresh` below
    // writes the view over them.
    pullTexts();
    const bool taken = session_.commitTc(field);
    // Redrawn after a refusal as well, so that the field shows what the session now holds.
    refresh();
    return taken;
}

// Texts the session takes as they are.
void EditCueWindow::pullTexts() {
    // The cue ID and the timecodes are left out: the session can refuse those, so they go through
    // `commitCueId` and `commitTc`.
    session_.setTitle(toStd(title_->text()));
    for (int i = 0; i < 3; ++i)
        session_.setDescription(static_cast<TcField>(i + 1), toStd(descriptions_[i]->text()));
    session_.setNote(toStd(note_->toPlainText()));
    session_.setUsage(toStd(usage_->currentText()));
    session_.setSource(source_->isChecked());
    session_.setTracked(tracked_->isChecked());
}

void EditCueWindow::refresh() {
    // While this is set, the checks for leaving the cue ID and timecode fields answer true without
    // committing, which keeps a redraw from starting a commit and another redraw.
    refreshing_ = true;
    const EditCueView v = session_.view();
    setTextKeepingCursor(cueId_, v.cueId);
    setTextKeepingCursor(title_, v.title);
    const std::string tcs[3] = {v.inTc, v.spTc, v.outTc};
    const std::string ds[3] = {v.inDescription, v.spDescription, v.outDescription};
    for (int i = 0; i < 3; ++i) {
        setTextKeepingCursor(tc_[i], tcs[i]);
        setTextKeepingCursor(descriptions_[i], ds[i]);
    }
    // Replacing the whole text would reset the cursor and the undo history, so it is done only
    // when the text differs.
    if (note_->toPlainText() != toQ(v.note))
        note_->setPlainText(toQ(v.note));
    usage_->setCurrentText(toQ(v.usage));
    source_->setChecked(v.source);
    tracked_->setChecked(v.tracked);
    spBox_->setChecked(v.spBox);

    cueId_->setEnabled(v.cueIdEnabled);
    editId_->setEnabled(!v.cueIdEnabled);
    tc_[0]->setEnabled(v.timingsEnabled);
    tc_[2]->setEnabled(v.timingsEnabled);
    spBox_->setEnabled(v.timingsEnabled);
    setFieldLocked(descriptions_[0], !v.timingsEnabled);
    setFieldLocked(descriptions_[2], !v.timingsEnabled);
    tc_[1]->setEnabled(v.spFieldEnabled);
    descriptions_[1]->setEnabled(v.spDescriptionEditable);
    enter_->setEnabled(v.enterEnabled);
    for (int id = 0; id < cnfrm::ScopeCount; ++id) {
        scopes_->button(id)->setEnabled(v.scopesEnabled[id]);
        // In an exclusive group Qt ignores unchecking the current button; it is released when the
        // loop checks the button of `v.scope`.
        scopes_->button(id)->setChecked(id == v.scope);
    }
    const unsigned sets[3] = {v.marks.in, v.marks.sp, v.marks.out};
    const unsigned bits[5] = {cnfrm::DB, cnfrm::DG, cnfrm::DR, cnfrm::AL, cnfrm::AR};
    // Each mark shows when its bit is set in its timing's mask: a sync mask of `DR | AR` shows
    // `marks_[7]` and `marks_[9]` and hides the other three of that row.
    for (int i = 0; i < 3; ++i)
        for (int m = 0; m < 5; ++m)
            marks_[i * 5 + m]->setVisible((sets[i] & bits[m]) != 0);
    setWindowTitle(v.subtitle.empty() ? "Edit Cue" : "Edit Cue — " + toQ(v.subtitle));
    // The request number changes when the session wants the focus moved, so other redraws leave
    // the keyboard where it is. It comes after the enabling above, because `moveFocus` passes over
    // a disabled field, and before `refreshing_` is cleared, so that the field losing the focus is
    // not committed.
    if (v.focusRequest != appliedFocusRequest_) {
        appliedFocusRequest_ = v.focusRequest;
        moveFocus(v.focus);
    }
    refreshing_ = false;
}

void EditCueWindow::moveFocus(EditFocus where) {
    QWidget* focus = nullptr;
    switch (where) {
    case EditFocus::CueId:
        focus = cueId_;
        break;
    case EditFocus::InTc:
        focus = tc_[0];
        break;
    case EditFocus::SpTc:
        focus = tc_[1];
        break;
    case EditFocus::OutTc:
        focus = tc_[2];
        break;
    case EditFocus::InDescription:
        focus = descriptions_[0];
        break;
    case EditFocus::SpDescription:
        focus = descriptions_[1];
        break;
    case EditFocus::OutDescription:
        focus = descriptions_[2];
        break;
    case EditFocus::None:
        break;
    }
    if (focus && focus->isEnabled())
        focus->setFocus();
    // Selected so that typing replaces the whole sync timecode.
    if (where == EditFocus::SpTc)
        tc_[1]->selectAll();
}

void EditCueWindow::pressEnter() {
    pullTexts();
    const EnterResult result = session_.enter();
    if (result == EnterResult::Committed) {
        // Returns without a redraw, since the window is on its way out; with any other result the
        // `refresh` below shows the session's state and follows its focus request.
        close();
        return;
    }
    refresh();
}

void EditCueWindow::closeEvent(QCloseEvent* event) {
    // Every close passes here, whether cancelled or committed, so the frame is remembered either
    // way.
    QSettings().setValue(kFrameName, saveGeometry());
    session_.close();
    QWidget::closeEvent(event);
}

// Alt+Space (or Ctrl+Alt+Space) brings the movie to the front from this window and its fields.
bool EditCueWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The application's filter sees the keys of all windows; comparing `window()` limits this
        // to the editor and its children. Returning true consumes the key, so no space is typed
        // into the field.
        if (widget && widget->window() == this && keys::isMovieToFrontKey(key->key(), key->modifiers())) {
            NotificationCenter::defaultCenter().post(notification::MovieToFront);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrine
