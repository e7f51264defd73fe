#pragma once
// The cue info window: the entry form for a new cue. Its checks and Enter are QInfoViewController's;
// this window shows the form and passes the user's entries on.

#include "spotting/QInfoViewController.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrine {

class NoteTextEdit;

class QInfoWindow : public QWidget, public QInfoView {
    Q_OBJECT
public:
    static constexpr const char* kFrameName = "qInfoFrame";
    // Usage codes of a cue sheet, in the pop-up's order.
    static const QStringList& usageItems();

    explicit QInfoWindow(QWidget* parent = nullptr);
    ~QInfoWindow() override;

    QInfoViewController& controller() { return *controller_; }
    NoteTextEdit* noteView() const { return noteFld_; }
    QPushButton* enterButton() const { return enterBtn_; }
    QLineEdit* field(QInfoField which) const;
    // Opens the window for a new cue; it closes itself at once while the document has no frame rate.
    void showForNewCue();

    // ---- QInfoView ----
    void showForm() override;
    void setEnterEnabled(bool enabled) override;
    void focusField(QInfoField field) override;
    void closeWindow() override;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readForm();
    void connectControls(QPushButton* cancel);
    static QLineEdit* timecodeField(const char* name);

    std::unique_ptr<QInfoViewController> controller_;
    QLineEdit* cueIdFld_ = nullptr;
    QLineEdit* titleFld_ = nullptr;
    QLineEdit* inSmpteFld_ = nullptr;
    QLineEdit* spSmpteFld_ = nullptr;
    QLineEdit* outSmpteFld_ = nullptr;
    QPlainTextEdit* mxInDscrptFld_ = nullptr;
    QPlainTextEdit* spDscrptFld_ = nullptr;
    QPlainTextEdit* mxOutDscrptFld_ = nullptr;
    NoteTextEdit* noteFld_ = nullptr;
    QComboBox* usagePopup_ = nullptr;
    QCheckBox* srcChkBox_ = nullptr;
    QCheckBox* trkdChkBox_ = nullptr;
    QCheckBox* spChkBox_ = nullptr;
    QPushButton* enterBtn_ = nullptr;
    bool showing_ = false;
    bool closing_ = false;
};

} // namespace tavrine
