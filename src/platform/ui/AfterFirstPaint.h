#pragma once
// Work that the first window does not need, run once that window has been painted, so that the
// program's first window appears as soon as it can. The work runs after the first paint event of any
// window (once the event loop is back from it), or after `fallbackMs` when nothing paints (a window
// that is never shown); it is dropped when `context` goes first.

#include <QObject>
#include <functional>

namespace tavrine {

inline constexpr int kFirstPaintFallbackMs = 2000;

void afterFirstPaint(QObject* context, std::function<void()> work, int fallbackMs = kFirstPaintFallbackMs);

// How many pieces of work each trigger has run in this program so far (work dropped with its context is
// not counted): whether a launch's work followed its first paint, or the fallback made it.
struct FirstPaintTriggers {
    int paint = 0;
    int fallback = 0;
};
FirstPaintTriggers firstPaintTriggers();

} // namespace tavrine
