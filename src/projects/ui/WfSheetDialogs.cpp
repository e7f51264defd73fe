/*
 * Runs the two modal sheets of the project-management window, one for a task and one for a team
 * member. Each dialog owns a sheet object that takes the button presses and field texts and
 * answers with a face: titles, enabled states, field texts and whether it is closed. After every
 * press `showFace()` copies that face into the widgets, and it accepts the dialog once the face is
 * closed. Every way out passes through `done()`, where `leaving_` makes sure the sheet hears of
 * its leaving once. The sheet must be loaded before its face is first read.
 */
#include "projects/ui/WfSheetDialogs.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/ActingWindow.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/FormKeys.h"
#include "projects/WfSheets.h"
#include "state/NotificationNames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrine {

namespace {
std::string textOf(const QLineEdit* field) {
    return field->text().toStdString();
}
} // namespace

AddTaskDialog::AddTaskDialog(QWidget* parent) : QDialog(parent), sheet_(std::make_unique<AddTaskSheet>()) {
    setObjectName("addTaskSheet");
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    taskFld_ = new QLineEdit(this);
    taskFld_->setObjectName("taskFld");
    taskFld_->setMinimumWidth(280);
    form->addRow("&Task:", taskFld_);
    globalChckBox_ = new QCheckBox("&Global task", this);
    globalChckBox_->setObjectName("globalChckBox");
    form->addRow(QString(), globalChckBox_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    timingNotesBttn_ = new QPushButton(this);
    timingNotesBttn_->setObjectName("timingNotesBttn");
    cancelBttn_ = new QPushButton(this);
    cancelBttn_->setObjectName("cancelBttn");
    addEdtTskBttn_ = new QPushButton(this);
    addEdtTskBttn_->setObjectName("addEdtTskBttn");
    buttons->addWidget(timingNotesBttn_);
    buttons->addStretch();
    buttons->addWidget(cancelBttn_);
    buttons->addWidget(addEdtTskBttn_);
    layout->addLayout(buttons);

    // The field and the tick are read when the commit action runs, so the sheet gets what they
    // hold at that moment.
    auto* keys = new FormKeys(*this, *addEdtTskBttn_, [this] {
        sheet_->addTaskBttn(textOf(taskFld_), globalChckBox_->isChecked());
        showFace();
    });
    keys->addField(*taskFld_);
    FormKeys::setCancelButton(*cancelBttn_);
    connect(timingNotesBttn_, &QPushButton::clicked, this, [this] {
        sheet_->addTimingNotesBttn();
        showFace();
    });
    connect(cancelBttn_, &QPushButton::clicked, this, [this] {
        sheet_->cancelBttn();
        showFace();
    });
    sheet_->viewDidLoad();
    sheet_->viewWillAppear();
    // `showFace()` writes the name only when the face asks for the focus, so the starting text is
    // filled in here.
    taskFld_->setText(toQString(sheet_->face().name));
    globalChckBox_->setChecked(sheet_->face().globalOn);
    showFace();
}

// Defined here because `std::unique_ptr` needs the complete sheet type to delete it, and
// `WfSheets.h` supplies that.
AddTaskDialog::~AddTaskDialog() = default;

void AddTaskDialog::showFace() {
    const WfSheetFace& face = sheet_->face();
    setWindowTitle(toQString(face.windowTitle));
    globalChckBox_->setEnabled(face.globalEnabled);
    globalChckBox_->setChecked(face.globalOn);
    addEdtTskBttn_->setText(toQString(face.commitTitle));
    cancelBttn_->setText(toQString(face.cancelTitle));
    timingNotesBttn_->setText(toQString(face.timingNotesTitle));
    timingNotesBttn_->setEnabled(face.timingNotesEnabled);
    // The name is overwritten only together with a request for the focus; any other refresh leaves
    // the user's typing alone.
    if (face.focusName) {
        taskFld_->setText(toQString(face.name));
        taskFld_->setFocus();
    }
    // `accept()` leads to `done()`, which sets `leaving_`, so a refresh while the dialog is
    // leaving does not accept it again.
    if (face.closed && !leaving_)
        accept();
}

// Qt's `accept()` and `reject()` both end here, so Escape counts as leaving too. The flag is set
// before the sheet is told, so a nested call cannot tell it twice.
void AddTaskDialog::done(int result) {
    if (!leaving_) {
        leaving_ = true;
        sheet_->viewWillDisappear();
    }
    QDialog::done(result);
}

AddMmbrDialog::AddMmbrDialog(QWidget* parent) : QDialog(parent), sheet_(std::make_unique<AddMmbrSheet>()) {
    setObjectName("addMmbrSheet");
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nameFld_ = new QLineEdit(this);
    nameFld_->setObjectName("nameFld");
    nameFld_->setMinimumWidth(240);
    memberRoleFld_ = new QLineEdit(this);
    memberRoleFld_->setObjectName("memberRoleFld");
    form->addRow("&Name:", nameFld_);
    form->addRow("&Role:", memberRoleFld_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    cancelBttn_ = new QPushButton(this);
    cancelBttn_->setObjectName("cancelBttn");
    addMmbrBttn_ = new QPushButton(this);
    addMmbrBttn_->setObjectName("addMmbrBttn");
    buttons->addStretch();
    buttons->addWidget(cancelBttn_);
    buttons->addWidget(addMmbrBttn_);
    layout->addLayout(buttons);
    auto* keys = new FormKeys(*this, *addMmbrBttn_, [this] {
        sheet_->addMmbrBttn(textOf(nameFld_), textOf(memberRoleFld_));
        showFace();
    });
    keys->addField(*nameFld_);
    keys->addField(*memberRoleFld_);
    FormKeys::setCancelButton(*cancelBttn_);
    connect(cancelBttn_, &QPushButton::clicked, this, [this] {
        sheet_->cancelBttn();
        showFace();
    });
    sheet_->viewDidLoad();
    // Filled in directly for the same reason as the task name: `showFace()` leaves both fields
    // alone unless the focus is asked for.
    nameFld_->setText(toQString(sheet_->face().name));
    memberRoleFld_->setText(toQString(sheet_->face().role));
    showFace();
}

AddMmbrDialog::~AddMmbrDialog() = default;

void AddMmbrDialog::showFace() {
    const WfSheetFace& face = sheet_->face();
    setWindowTitle(toQString(face.windowTitle));
    addMmbrBttn_->setText(toQString(face.commitTitle));
    cancelBttn_->setText(toQString(face.cancelTitle));
    // Name and role are replaced as a pair, and typing starts again at the name.
    if (face.focusName) {
        nameFld_->setText(toQString(face.name));
        memberRoleFld_->setText(toQString(face.role));
        nameFld_->setFocus();
    }
    if (face.closed && !leaving_)
        accept();
}

void AddMmbrDialog::done(int result) {
    if (!leaving_) {
        leaving_ = true;
        sheet_->viewWillDisappear();
    }
    QDialog::done(result);
}

namespace {
template <class Dialog> void runSheet(QWidget* parent) {
    // Declared first and so destroyed last, when the dialog is already gone.
    const BackToWindow back(parent);
    Dialog dialog(parent);
    // The document closing closes the sheet.
    ObserverToken closing = NotificationCenter::defaultCenter().addObserver(
        notification::closingFile, [&dialog](const Notification&) { dialog.reject(); });
    // Blocks in an event loop of its own, during which the closing notice can still arrive.
    // Afterwards the observer token is destroyed before the dialog, which its handler holds by
    // reference.
    dialog.exec();
}
} // namespace

void runAddTaskSheet(QWidget* parent) {
    runSheet<AddTaskDialog>(parent);
}

void runAddMmbrSheet(QWidget* parent) {
    runSheet<AddMmbrDialog>(parent);
}

} // namespace tavrine
