#pragma once
// Shows the models' alerts as message boxes: window-modal on the active window where the question
// belongs to a window, application-modal otherwise.

#include "platform/AlertPresenter.h"

namespace tavrine {

class QtAlertPresenter : public AlertPresenter {
public:
    int runAlert(const Alert& alert) override;
};

} // namespace tavrine
