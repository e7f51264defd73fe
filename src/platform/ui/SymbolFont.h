#pragma once
// Marks that few text fonts hold, above all the padlock of a locked tempo (U+1F512), are drawn from one
// font that the program installs with its other packages: Symbola, whose glyphs are outlines, so that
// they scale to any size and take the colour of the text around them, as a colour emoji font's bitmaps
// do not.

#include <QFont>

namespace tavrine {

inline constexpr const char* symbolFamily = "Symbola";

// `font` with the symbol font behind its own family: the characters its family lacks come from Symbola
// before the desktop's other fonts are asked.
QFont withSymbolFallback(const QFont& font);

} // namespace tavrine
