#pragma once
// The sheet in which the user adds note items: each accepted name becomes an empty item in every cue's
// note. It stays open for any number of names until Done or Cancel (Cancel takes nothing back).

#include <QDialog>

class QLineEdit;

namespace tavrine {

class AddNoteItemSheet : public QDialog {
    Q_OBJECT
public:
    explicit AddNoteItemSheet(QWidget* parent);
    QLineEdit* nameField() const { return noteItemField_; }
    void addItemBttn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* noteItemField_ = nullptr;
};

} // namespace tavrine
