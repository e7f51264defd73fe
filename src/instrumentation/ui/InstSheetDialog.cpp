/*
 * Builds the sheet's fields and passes what the user does in them to the controller, which holds
 * the state and calls back through the AddInstView methods. Input goes from a widget's signal to
 * the controller; the result comes back as a face that showFace() writes into all widgets at once.
 * While it writes, showing_ keeps the check boxes from reporting the change as the user's. Showing
 * and hiding the dialog drive the controller's appear and disappear calls.
 */
#include "instrumentation/ui/InstSheetDialog.h"

#include "platform/ui/FormKeys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrine {

// The controller gets a reference to this dialog while the widget pointers are still null, so
// viewDidLoad() waits until the end of the constructor, when every widget it could reach through
// the view exists.
InstSheetDialog::InstSheetDialog(QWidget* parent)
    : QDialog(parent), controller_(std::make_unique<AddInstrmntViewController>(*this)) {
    setObjectName("addEdtInstSheet");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    instrmntFld_ = new QLineEdit(this);
    instrmntFld_->setObjectName("instrmntFld");
    form->addRow("Name:", instrmntFld_);
    sectionChkBx_ = new QCheckBox("&Section", this);
    sectionChkBx_->setObjectName("sectionChkBx");
    plyrsNmbrFld_ = new QLineEdit(this);
    plyrsNmbrFld_->setObjectName("plyrsNmbrFld");
    auto* section = new QHBoxLayout;
    section->addWidget(sectionChkBx_);
    section->addWidget(plyrsNmbrFld_);
    form->addRow("Players:", section);
    seqTrkChkBx_ = new QCheckBox("Se&quencer track", this);
    seqTrkChkBx_->setObjectName("seqTrkChkBx");
    audTrksChkBx_ = new QCheckBox("A&udio track", this);
    audTrksChkBx_->setObjectName("audTrksChkBx");
    form->addRow(seqTrkChkBx_);
    form->addRow(audTrksChkBx_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    cnclBttn_ = new QPushButton("Cancel", this);
    cnclBttn_->setObjectName("cnclBttn");
    addInstSctnBttn_ = new QPushButton("Add", this);
    addInstSctnBttn_->setObjectName("addInstSctnBttn");
    buttons->addStretch();
    buttons->addWidget(cnclBttn_);
    buttons->addWidget(addInstSctnBttn_);
    layout->addLayout(buttons);

    // textEdited reports only the user's typing, not setText(), so the two text fields need no
    // showing_ test.
    connect(instrmntFld_, &QLineEdit::textEdited, this,
            [this](const QString& t) { controller_->setName(t.toStdString()); });
    connect(plyrsNmbrFld_, &QLineEdit::textEdited, this,
            [this](const QString& t) { controller_->setPlayers(t.toStdString()); });
    // toggled also fires on setChecked(), which showFace() calls; without the test each refresh
    // would come back to the controller as a click.
    connect(sectionChkBx_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            controller_->sctnChkBxSet(on);
    });
    connect(seqTrkChkBx_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            controller_->setSeqTrkChkBx(on);
    });
    connect(audTrksChkBx_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            controller_->setAudTrkChkBx(on);
    });
    // The commit button has no clicked connection here; its action is handed to FormKeys together
    // with the button.
    auto* keys = new FormKeys(*this, *addInstSctnBttn_, [this] { controller_->addInstrmtBttn(); });
    keys->addField(*instrmntFld_);
    keys->addField(*plyrsNmbrFld_);
    FormKeys::setCancelButton(*cnclBttn_);
    connect(cnclBttn_, &QPushButton::clicked, this, [this] { controller_->cancelBttn(); });
    controller_->viewDidLoad();
}

InstSheetDialog::~InstSheetDialog() = default;

void InstSheetDialog::showFace() {
    showing_ = true;
    const AddInstFace& f = controller_->face();
    setWindowTitle(QString::fromStdString(f.windowTitle));
    // Writing the same text again would move the cursor to the end of the field while the user
    // types in the middle of a name.
    if (instrmntFld_->text().toStdString() != f.name)
        instrmntFld_->setText(QString::fromStdString(f.name));
    plyrsNmbrFld_->setText(QString::fromStdString(f.players));
    plyrsNmbrFld_->setEnabled(f.playersEnabled);
    sectionChkBx_->setChecked(f.sectionOn);
    sectionChkBx_->setEnabled(f.sectionEnabled);
    seqTrkChkBx_->setChecked(f.seqTrackOn);
    audTrksChkBx_->setChecked(f.audTrackOn);
    addInstSctnBttn_->setText(QString::fromStdString(f.commitTitle));
    cnclBttn_->setText(QString::fromStdString(f.cancelTitle));
    // Cleared last, after all setChecked() calls, since their signals arrive before those calls
    // return.
    showing_ = false;
}

void InstSheetDialog::focusName() {
    instrmntFld_->setFocus();
}

void InstSheetDialog::focusPlayers() {
    // Selected, so that the count typed next replaces the text rather than adding to it.
    plyrsNmbrFld_->setFocus();
    plyrsNmbrFld_->selectAll();
}

// The result code carries no meaning, as runInstSheet() does not read it. Closing hides the
// dialog, so hideEvent() tells the controller.
void InstSheetDialog::closeSheet() {
    done(QDialog::Accepted);
}

void InstSheetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    controller_->viewDidAppear();
}

void InstSheetDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    controller_->viewWillDisappear();
}

// exec() returns only when the sheet has closed, so the dialog can live on the stack; its
// controller goes with it.
void runInstSheet(QWidget* parent) {
    InstSheetDialog sheet(parent);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.exec();
}

} // namespace tavrine
