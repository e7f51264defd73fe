#pragma once
// The event sheet's window: a non-modal window over TnInfoViewController, which holds every rule. The
// window forwards its controls' actions and shows the controller's state again after each of them. Its
// title is the given title, " — " and the cue ID (Qt windows have no subtitle).
//
// The leeway dialog lives here too: it answers through LeewayVC.

#include "temposearch/ui/TempoTapPad.h"
#include "timingwindows/LeewayVC.h"
#include "timingwindows/TnInfoViewController.h"

#include <QDialog>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrine {

class TnInfoSheet : public QWidget, public TnInfoView {
    Q_OBJECT
public:
    explicit TnInfoSheet(QWidget* parent = nullptr, const QString& title = "Event");
    ~TnInfoSheet() override;

    TnInfoViewController& controller() { return *controller_; }
    // Opens the sheet as the Timing Notes window's segue does: loads it, shows it, then says it appeared.
    void showSheet(bool optionHeld);

    QLineEdit* field(size_t control) const;
    QPlainTextEdit* descriptionField() const { return description_; }
    QComboBox* picEditButton() const { return picEdit_; }
    QCheckBox* hitBox() const { return hit_; }
    QCheckBox* conformBox() const { return conform_; }
    QPushButton* enterButton() const { return enter_; }
    QPushButton* leewayButton() const { return leeway_; }
    TempoTapPad* tapPad() const { return tapPad_; }
    QWidget* meterStack() const { return meterStack_; }

    // ---- TnInfoView ----
    bool hasWindow() const override { return true; }
    void closeWindow() override { close(); }
    void bringToFront() override;
    void saveFrame() override;
    void stateChanged() override { refresh(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QHBoxLayout* buildButtons();
    QLineEdit* addLine(size_t control, const char* name);
    void takeKeyboard();
    bool commit(size_t control);
    void refresh();
    void applyTitle();
    void applyFocus();

    QString title_;
    std::unique_ptr<TnInfoViewController> controller_;
    std::array<QLineEdit*, tnctl::Count> lines_{};
    QPlainTextEdit* description_ = nullptr;
    QComboBox* picEdit_ = nullptr;
    QCheckBox* hit_ = nullptr;
    QCheckBox* conform_ = nullptr;
    QPushButton* leeway_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* enter_ = nullptr;
    TempoTapPad* tapPad_ = nullptr;
    QWidget* meterStack_ = nullptr;
    std::array<bool, tnctl::Count> typing_{}; // a field whose editing has begun and not ended
    bool refreshing_ = false;
    bool closed_ = false;
};

// The leeway dialog: six offsets as radio buttons tagged 85 to 90 (offset = tag - 87), and OK.
class LeewayDialog : public QDialog {
    Q_OBJECT
public:
    LeewayDialog(std::unique_ptr<LeewayVC> vc, QWidget* parent = nullptr);
    QButtonGroup* buttons() const { return group_; }
    void ok();

protected:
    void done(int result) override;

private:
    std::unique_ptr<LeewayVC> vc_;
    QButtonGroup* group_ = nullptr;
};

} // namespace tavrine
