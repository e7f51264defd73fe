#pragma once
// The original's modifier keys on a Linux desktop: Option is Alt, Command is Ctrl, Control is Meta.

#include <Qt>

namespace tavrine::keys {

inline constexpr Qt::KeyboardModifier kOption = Qt::AltModifier;
inline constexpr Qt::KeyboardModifier kCommand = Qt::ControlModifier;
inline constexpr Qt::KeyboardModifier kControl = Qt::MetaModifier;
inline constexpr Qt::KeyboardModifier kShift = Qt::ShiftModifier;

} // namespace tavrine::keys
