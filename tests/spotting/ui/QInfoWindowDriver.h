#pragma once
// The cue info window filled in as a user fills it in: cue ID, title, Mx In and Mx Out typed and
// committed, then Enter.

#include "platform/ui/LeaveField.h"
#include "spotting/ui/QInfoWindow.h"
#include "spotting/ui/SnWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>

namespace tavrine::testing {

// Enters one cue through the spotting notes' open cue info window.
inline void enterCueThroughWindow(SnWindow& window, const QString& id, const QString& in, const QString& out,
                                  const QString& title) {
    QInfoWindow* info = window.cueInfoWindow();
    ASSERT_NE(info, nullptr) << "the cue info window is open for the next cue";
    const std::pair<QInfoField, QString> entries[] = {{QInfoField::CueId, id},
                                                      {QInfoField::Title, title},
                                                      {QInfoField::MxIn, in},
                                                      {QInfoField::MxOut, out}};
    for (const auto& [field, text] : entries) {
        typeAndLeave(info->field(field), text);
    }
    ASSERT_TRUE(info->enterButton()->isEnabled());
    info->enterButton()->click();
}

} // namespace tavrine::testing
