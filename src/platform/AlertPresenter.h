#pragma once
// Model code that must ask the user goes through this interface. The UI shows a message box (window-
// modal where the question belongs to one window); tests script the answers.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrine {

// A text field below an alert's texts, for a short entry that belongs to the question.
struct AlertTextField {
    std::string placeholder;
    std::string text; // shown when the alert opens
    int width = 200;  // in pixels
};

struct Alert {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons; // in order; the first is the default
    bool windowModal = false;         // shown as a sheet on its window rather than app-modal
    bool warning = false;             // warning style instead of informational
    int cancelButton = -1;            // the button that cancels (Escape); -1: the one titled "Cancel", if any
    std::optional<AlertTextField> textField = std::nullopt; // shown, and given back, by `runTextAlert`
};

// The answer to an alert with a text field: the chosen button and the field's text at that moment.
struct AlertAnswer {
    int button = 0;
    std::string text;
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
    // An alert with its text field (none: as `runAlert`, giving back an empty text). Without a field of
    // its own a presenter answers with the field's initial text.
    virtual AlertAnswer runTextAlert(const Alert& alert);

    // The presenter the program's models use; without one installed, alerts are printed to the
    // console and answered with their first button.
    static AlertPresenter& current();
    static void setCurrent(AlertPresenter* presenter);
};

// Answers alerts from a script, remembering every alert it was shown.
class ScriptedAlertPresenter : public AlertPresenter {
public:
    int runAlert(const Alert& alert) override;
    AlertAnswer runTextAlert(const Alert& alert) override;
    void answer(int buttonIndex) { answers_.push_back(buttonIndex); }
    // The next alert with a text field finds this typed into it before its button is answered.
    void type(std::string text) { typed_.push_back(std::move(text)); }
    const std::vector<Alert>& shown() const { return shown_; }
    size_t unusedAnswers() const { return answers_.size(); }
    void clear() {
        answers_.clear();
        typed_.clear();
        shown_.clear();
    }

private:
    std::deque<int> answers_;
    std::deque<std::string> typed_;
    std::vector<Alert> shown_;
};

} // namespace tavrine
