/*
 * Two small dialogs with one plan: each owns its sheet object and exposes its fields and buttons
 * as plain pointers, so a caller can fill in or press them without touching the sheet. A run
 * function takes the window the dialog is to sit over and is the way in from the project window.
 */
#pragma once
// The task sheet and the member sheet as window-modal dialogs over the project-management window. Their
// logic is AddTaskSheet's and AddMmbrSheet's.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavrine {

class AddTaskSheet;
class AddMmbrSheet;

class AddTaskDialog : public QDialog {
public:
    explicit AddTaskDialog(QWidget* parent);
    // Defined out of line because the sheet type is only declared here: unique_ptr needs the
    // complete type to delete it. The member dialog's destructor has the same reason.
    ~AddTaskDialog() override;
    QLineEdit* nameField() const { return taskFld_; }
    QCheckBox* globalBox() const { return globalChckBox_; }
    QPushButton* commitButton() const { return addEdtTskBttn_; }
    QPushButton* cancelButton() const { return cancelBttn_; }
    QPushButton* timingNotesButton() const { return timingNotesBttn_; }

protected:
    // QDialog's accept() and reject() both end in done(), so one override sees either way of
    // leaving.
    void done(int result) override;

private:
    void showFace();
    std::unique_ptr<AddTaskSheet> sheet_;
    QLineEdit* taskFld_;
    QCheckBox* globalChckBox_;
    QPushButton* addEdtTskBttn_;
    QPushButton* cancelBttn_;
    QPushButton* timingNotesBttn_;
    bool leaving_ = false;
};

class AddMmbrDialog : public QDialog {
public:
    explicit AddMmbrDialog(QWidget* parent);
    ~AddMmbrDialog() override;
    QLineEdit* nameField() const { return nameFld_; }
    QLineEdit* roleField() const { return memberRoleFld_; }
    QPushButton* commitButton() const { return addMmbrBttn_; }
    QPushButton* cancelButton() const { return cancelBttn_; }

protected:
    void done(int result) override;

private:
    void showFace();
    std::unique_ptr<AddMmbrSheet> sheet_;
    QLineEdit* nameFld_;
    QLineEdit* memberRoleFld_;
    QPushButton* addMmbrBttn_;
    QPushButton* cancelBttn_;
    bool leaving_ = false;
};

// Run the sheets window-modal over `parent` until they close.
void runAddTaskSheet(QWidget* parent);
void runAddMmbrSheet(QWidget* parent);

} // namespace tavrine
