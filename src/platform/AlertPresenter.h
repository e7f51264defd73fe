#pragma once
// Model code that must ask the user goes through this interface. The UI shows a message box (window-
// modal where the question belongs to one window); tests script the answers.

#include <deque>
#include <string>
#include <vector>

namespace tavrine {

struct Alert {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons; // in order; the first is the default
    bool windowModal = false;         // shown as a sheet on its window rather than app-modal
    bool warning = false;             // warning style instead of informational
    int cancelButton = -1;            // the button that cancels (Escape); -1: the one titled "Cancel", if any
};

// The index of the alert's cancelling button, or -1 when it has none.
int cancelButtonOf(const Alert& alert);

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Returns the index of the chosen button (0 when the alert has no buttons, as "OK"). An alert that
    // is dismissed without an answer (the program is being ended) answers with its cancelling button,
    // or kNoAnswer when it has none.
    virtual int runAlert(const Alert& alert) = 0;
    static constexpr int kNoAnswer = -1;

    // The presenter the program's models use; without one installed, alerts are printed to the
    // console and answered with their first button.
    static AlertPresenter& current();
    static void setCurrent(AlertPresenter* presenter);
};

// Answers alerts from a script, remembering every alert it was shown.
class ScriptedAlertPresenter : public AlertPresenter {
public:
    int runAlert(const Alert& alert) override;
    void answer(int buttonIndex) { answers_.push_back(buttonIndex); }
    const std::vector<Alert>& shown() const { return shown_; }
    size_t unusedAnswers() const { return answers_.size(); }
    void clear() {
        answers_.clear();
        shown_.clear();
    }

private:
    std::deque<int> answers_;
    std::vector<Alert> shown_;
};

} // namespace tavrine
