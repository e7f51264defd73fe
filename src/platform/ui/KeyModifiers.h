#pragma once
// The original's modifier keys on a Linux desktop: Option is Alt, Command is Ctrl, Control is Meta.

#include <Qt>

namespace tavrine::keys {

inline constexpr Qt::KeyboardModifier kOption = Qt::AltModifier;
inline constexpr Qt::KeyboardModifier kCommand = Qt::ControlModifier;
inline constexpr Qt::KeyboardModifier kControl = Qt::MetaModifier;
inline constexpr Qt::KeyboardModifier kShift = Qt::ShiftModifier;

// The cue editors' key that brings the movie to the front: Space with Option held, whatever else is
// held. The desktops take Alt+Space for the window menu before the program sees it; Ctrl+Alt+Space, which
// they leave alone, is the key the manual gives beside it.
inline bool isMovieToFrontKey(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_Space && (modifiers & kOption);
}

} // namespace tavrine::keys
