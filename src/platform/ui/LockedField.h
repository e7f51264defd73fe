#pragma once
// Fields a window locks while they hold a value the user may read but not change. A locked field
// leaves the Tab chain (a click still reaches it, to select and copy), and a key that would type into
// it beeps instead of vanishing. Every refusal of typed text sounds through `refuseTyping`.

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace tavrine {

void setFieldLocked(QLineEdit* field, bool locked);
void setFieldLocked(QPlainTextEdit* field, bool locked);

// The sound of typed text refused. Tests replace it to count refusals; an empty function restores the
// desktop's beep.
void refuseTyping();
void setTypingRefusedHook(std::function<void()> hook);

} // namespace tavrine
