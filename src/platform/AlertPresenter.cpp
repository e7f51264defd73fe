#include "platform/AlertPresenter.h"

#include <cstdio>

namespace tavrine {

namespace {
class ConsoleAlertPresenter : public AlertPresenter {
public:
    int runAlert(const Alert& alert) override {
        std::printf("⚠️ %s %s\n", alert.messageText.c_str(), alert.informativeText.c_str());
        return 0;
    }
};

AlertPresenter* installedPresenter = nullptr;
} // namespace

AlertPresenter& AlertPresenter::current() {
    if (installedPresenter)
        return *installedPresenter;
    static ConsoleAlertPresenter console;
    return console;
}

void AlertPresenter::setCurrent(AlertPresenter* presenter) {
    installedPresenter = presenter;
}

int ScriptedAlertPresenter::runAlert(const Alert& alert) {
    shown_.push_back(alert);
    if (answers_.empty())
        return 0;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace tavrine
