#pragma once
// A file's name as the system holds it (bytes, which need not be UTF-8) and as the program's texts hold it
// (UTF-16). Well-formed UTF-8 reads as its characters; every other byte, which no character stands for, is
// carried as the lone surrogate U+DC80 to U+DCFF of its value. No text decoded from UTF-8 holds a lone
// surrogate, so the name's bytes come back exactly: a file whose name is not UTF-8 is opened, saved and
// remembered under its own name, not under one where every such byte became the same replacement glyph.

#include <string>
#include <string_view>

namespace tavrine {

std::u16string fileNameText(std::string_view bytes);
// The bytes `fileNameText` read `text` from. A surrogate that stands for no byte (one a text could only
// have been given by hand) is written as U+FFFD, as any conversion of a text to UTF-8 writes it.
std::string fileNameBytes(std::u16string_view text);

} // namespace tavrine
