/*
 * Decides who answers an alert: the installed presenter, or a console fallback that logs the text
 * and returns 0. The scripted presenter replays queued answers and typed texts in order instead.
 */
#include "platform/AlertPresenter.h"
#include "platform/Log.h"

#include <cstdio>

namespace tavrine {

namespace {
class ConsoleAlertPresenter : public AlertPresenter {
public:
    int runAlert(const Alert& alert) override {
        logLine(logcat::alert, "⚠️ " + alert.messageText + " " + alert.informativeText);
        return 0;
    }
};

// Not owned: whoever installs a presenter keeps it alive until another, or null for the console,
// is set.
AlertPresenter* installedPresenter = nullptr;
} // namespace

// A cancelButton within range wins, else the exact title decides: {"Save", "Cancel"} with -1 gives
// 1.
int cancelButtonOf(const Alert& alert) {
    const int count = static_cast<int>(alert.buttons.size());
    if (alert.cancelButton >= 0 && alert.cancelButton < count)
        return alert.cancelButton;
    for (int i = 0; i < count; ++i)
        if (alert.buttons[static_cast<size_t>(i)] == "Cancel")
            return i;
    return -1;
}

AlertPresenter& AlertPresenter::current() {
    if (installedPresenter)
        return *installedPresenter;
    static ConsoleAlertPresenter console;
    return console;
}

void AlertPresenter::setCurrent(AlertPresenter* presenter) {
    installedPresenter = presenter;
}

AlertAnswer AlertPresenter::runTextAlert(const Alert& alert) {
    const int button = runAlert(alert);
    return {button, alert.textField ? alert.textField->text : std::string()};
}

AlertAnswer ScriptedAlertPresenter::runTextAlert(const Alert& alert) {
    std::string text = alert.textField ? alert.textField->text : std::string();
    // A typed text is used up only by an alert that has a field; others leave it queued.
    if (alert.textField && !typed_.empty()) {
        text = std::move(typed_.front());
        typed_.pop_front();
    }
    return {runAlert(alert), std::move(text)};
}

int ScriptedAlertPresenter::runAlert(const Alert& alert) {
    shown_.push_back(alert);
    // An exhausted script picks the first button.
    if (answers_.empty())
        return 0;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace tavrine
