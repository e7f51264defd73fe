#pragma once
// Shows the models' alerts as message boxes over the window the user acted in (see ActingWindow.h):
// window-modal where the question belongs to that window, application-modal otherwise. Escape answers with
// the cancelling button where there is one and does nothing where there is none: a question is never answered
// by a key that names no answer.

#include "platform/AlertPresenter.h"

#include <QString>

namespace tavrine {

class QtAlertPresenter : public AlertPresenter {
public:
    int runAlert(const Alert& alert) override;
    AlertAnswer runTextAlert(const Alert& alert) override;

    // While the program is being ended no dialog is shown: alerts are written to the error output and
    // answered as if dismissed (the cancelling button, or kNoAnswer).
    static void setAnswerNothing(bool on);
    static bool answersNothing();
    static int dismissedAnswer(const Alert& alert);

    // A path named in an alert ("“/folder/my-cues.tavrine”") breaks across lines only after a "/" or at a
    // space, never inside a name (after its hyphens, say).
    static QString withUnbrokenPaths(const QString& text);

private:
    // Shows the alert, with its text field when it has one; the field's text goes into `typed`.
    int run(const Alert& alert, std::string* typed);
};

// Counts the program's own modal dialogs running their event loops, so work that must not run inside
// one (ending the program) can wait until they have returned.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    static int depth();
};

} // namespace tavrine
