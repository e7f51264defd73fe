#pragma once
// The part of a text that a window or a printout can show. A title of two million characters is kept
// whole in the model, the editors and the files, but a cell shows at most a few hundred characters of
// it: laying out (and drawing) the rest would cost seconds on every paint for nothing anyone can see.
// A cut text ends in "…" so that the reader knows there is more.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/AttributedString.h"

namespace tavrine {

inline constexpr char16_t kEllipsis = 0x2026;

// Texts that wrap in a cell whose height follows them (a description, a note) show at most this many
// UTF-16 units: about four screens of a description column.
inline constexpr size_t MaxWrappedUnits = 10'000;
// A text shown on one line outside a cut table cell (a label, a read-only field, a header, a window
// title, a column sized to its widest text) shows at most this many: wider than any screen already.
inline constexpr size_t MaxOneLineUnits = 300;
// A tooltip, which wraps, shows at most this many.
inline constexpr size_t MaxToolTipUnits = 1'000;

// The UTF-16 units that a cell of `width` by `height` pixels can show at most, whatever the font: no
// visible character is narrower than 2 pixels and no line lower than 4, so a text cut to this count
// draws exactly as the whole text would within the cell.
size_t unitsACellCanShow(double width, double height);

// `text` cut to its first `maxUnits` UTF-16 units followed by "…" in the style of the last kept unit;
// the text itself when it is no longer. The cut falls where a character begins, as a reader sees one: a
// letter keeps its combining marks, a flag its two halves.
AttributedString shownPart(const AttributedString& text, size_t maxUnits);

// The same for a plain UTF-8 text; `maxUnits` counts UTF-16 units, as the styled texts do.
std::string shownPart(std::string_view utf8, size_t maxUnits);

} // namespace tavrine
