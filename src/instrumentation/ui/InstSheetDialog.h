#pragma once
// The instrument sheet ("addEdtInstSeg"): name, section box and players, sequencer and audio track
// boxes, and the commit button. The rules are AddInstrmntViewController's.

#include "instrumentation/AddInstrmntViewController.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tavrine {

class InstSheetDialog : public QDialog, public AddInstView {
    Q_OBJECT
public:
    explicit InstSheetDialog(QWidget* parent);
    ~InstSheetDialog() override;

    AddInstrmntViewController& controller() { return *controller_; }
    QLineEdit* nameField() const { return instrmntFld_; }
    QLineEdit* playersField() const { return plyrsNmbrFld_; }
    QCheckBox* sectionBox() const { return sectionChkBx_; }
    QCheckBox* seqTrackBox() const { return seqTrkChkBx_; }
    QCheckBox* audTrackBox() const { return audTrksChkBx_; }
    QPushButton* commitButton() const { return addInstSctnBttn_; }
    QPushButton* cancelButton() const { return cnclBttn_; }

    void showFace() override;
    void focusName() override;
    void focusPlayers() override;
    void closeSheet() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<AddInstrmntViewController> controller_;
    QLineEdit* instrmntFld_ = nullptr;
    QCheckBox* sectionChkBx_ = nullptr;
    QLineEdit* plyrsNmbrFld_ = nullptr;
    QPushButton* addInstSctnBttn_ = nullptr;
    QPushButton* cnclBttn_ = nullptr;
    QCheckBox* seqTrkChkBx_ = nullptr;
    QCheckBox* audTrksChkBx_ = nullptr;
    bool showing_ = false; // the sheet's own updates are not user edits
};

// Runs the sheet window-modally over `parent`.
void runInstSheet(QWidget* parent);

} // namespace tavrine
