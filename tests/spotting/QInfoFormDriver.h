#pragma once
// The cue-information form driven as a user fills it in: the cue ID, Mx In and Mx Out typed and
// entered, then Enter.

#include "spotting/QInfoViewController.h"

#include <string>

namespace tavrine::sntest {

struct FakeQInfoView : QInfoView {
    bool enterEnabled = false;
    bool closed = false;
    QInfoField focus = QInfoField::None;
    void showForm() override {}
    void setEnterEnabled(bool enabled) override { enterEnabled = enabled; }
    void focusField(QInfoField field) override { focus = field; }
    void closeWindow() override { closed = true; }
};

// True when Enter added the cue.
inline bool addCueThroughForm(const std::string& id, const std::string& in, const std::string& out) {
    FakeQInfoView form;
    QInfoViewController q{form};
    q.viewDidLoad();
    q.viewWillAppear();
    q.form.cueId = id;
    q.cueIdEntry();
    q.form.inTc = in;
    q.tcEntry(1);
    q.form.outTc = out;
    q.tcEntry(3);
    q.form.title = "Title " + id;
    return q.enterBttnClicked();
}

} // namespace tavrine::sntest
