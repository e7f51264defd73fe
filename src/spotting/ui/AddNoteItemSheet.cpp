/*
 * Shows a window-modal form with one name field and hands each entered name to
 * noteitems::addItemBttn, then empties the field for the next one. A refusal comes back as text
 * and is shown in an alert. Done and Cancel only close the sheet; neither touches the names
 * already added.
 */
#include "spotting/ui/AddNoteItemSheet.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/FormKeys.h"
#include "spotting/NoteItemNames.h"
#include "state/NotificationNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrine {

AddNoteItemSheet::AddNoteItemSheet(QWidget* parent) : QDialog(parent) {
    setObjectName("addNoteItemSheet");
    setWindowTitle("Add Note Item");
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel("Each name becomes a new, empty item in every cue\u2019s note.");
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    noteItemField_ = new QLineEdit;
    noteItemField_->setObjectName("noteItemField");
    noteItemField_->setMinimumWidth(260);
    form->addRow("Note item name:", noteItemField_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    // ActionRole triggers neither accepted nor rejected, so Add leaves the sheet open. The roles
    // of Done and Cancel are what fire the two signals connected below.
    QPushButton* add = buttons->addButton("Add", QDialogButtonBox::ActionRole);
    add->setObjectName("addItemBttn");
    QPushButton* done = buttons->addButton("Done", QDialogButtonBox::AcceptRole);
    done->setObjectName("doneBttn");
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelBttn");
    layout->addWidget(buttons);
    // Return in the name field adds the name, once: the default button is pressed through the rules only.
    auto* keys = new FormKeys(*this, *add, [this] { addItemBttn(); });
    keys->addField(*noteItemField_);
    FormKeys::setCancelButton(*cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AddNoteItemSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Adding an item changes every cue's note, so the cue editors are told to close before a name
    // can be entered here.
    NotificationCenter::defaultCenter().post(notification::closeCueEditors);
}

void AddNoteItemSheet::addItemBttn() {
    // The result is empty on success and otherwise holds the reason. The name is read before the
    // field is cleared, and the clearing happens either way, so a refused name has to be typed
    // again.
    const auto refusal = noteitems::addItemBttn(noteItemField_->text().toStdString());
    noteItemField_->clear();
    if (!refusal)
        return;
    Alert alert{"Can\u2019t add that note item", *refusal, {}};
    alert.windowModal = true;
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
}

} // namespace tavrine
