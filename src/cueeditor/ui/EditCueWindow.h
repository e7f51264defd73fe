/*
 * Declares the editor window, which owns its session by value and is at the same time the
 * `EditCueStuff` the session calls back. That base is private, so only the window itself can hand
 * the interface out, and the session reaches `closeEditCueWnd` and `showSession` through it.
 */
#pragma once
// The Edit Cue window: a face over EditCueSession, which holds every rule. The window forwards its
// controls' actions and redraws from the session's view state after each of them.

#include "cueeditor/EditCueSession.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrine {

class EditCueWindow : public QWidget, private EditCueStuff {
    Q_OBJECT
public:
    // The settings key under which the frame is both saved and restored; renaming it loses the
    // frame users have saved.
    static constexpr const char* kFrameName = "qEditFrame";

    explicit EditCueWindow(QWidget* parent = nullptr);
    ~EditCueWindow() override;

    // A change made through this reference is not drawn by itself; the controls show it at the
    // next `refresh`.
    EditCueSession& session() { return session_; }
    // Shows cue `row`; a row outside the list changes nothing.
    void slctCue(int row);
    int row() const { return session_.row(); }

    QLineEdit* timecodeField(TcField field) const;
    QPushButton* enterButton() const { return enter_; }
    QCheckBox* syncBox() const { return spBox_; }
    QButtonGroup* scopeButtons() const { return scopes_; }
    QLineEdit* cueIdField() const { return cueId_; }
    QPushButton* cueIdButton() const { return editId_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeEditCueWnd() override;
    void showSession() override;
    void build();
    QWidget* buildTimings();
    QWidget* buildScopes();
    void takeKeyboard();
    bool commitTimecode(TcField field);
    void pullTexts();
    void refresh();
    void moveFocus(EditFocus where);
    void pressEnter();

    EditCueSession session_;
    // The controls belong to Qt's parent tree, so these pointers own nothing.
    QLineEdit* cueId_ = nullptr;
    QPushButton* editId_ = nullptr;
    QLineEdit* title_ = nullptr;
    std::array<QLineEdit*, 3> tc_{};
    std::array<QLineEdit*, 3> descriptions_{};
    QCheckBox* spBox_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QComboBox* usage_ = nullptr;
    QCheckBox* source_ = nullptr;
    QCheckBox* tracked_ = nullptr;
    QButtonGroup* scopes_ = nullptr;
    // Three timings of five marks each, at timing * 5 + mark.
    std::array<QLabel*, 15> marks_{};
    QPushButton* enter_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool refreshing_ = false;
    // The last focus request carried out; compared with the view's number in `refresh`.
    int appliedFocusRequest_ = -1;
};

} // namespace tavrine
