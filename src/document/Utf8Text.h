#pragma once
// Texts read from a file go to the windows and are written back by libplist, which stores C strings and
// converts UTF-8 to UTF-16. A NUL would cut a text short and a byte that is not UTF-8 would come back as
// some other character, so such bytes become U+FFFD on reading and the model holds what a save keeps.

#include <string>
#include <string_view>

namespace tavrine {

// `in` with every NUL and every byte that does not belong to a well-formed UTF-8 sequence replaced by
// U+FFFD.
void assignValidUtf8(std::string& out, std::string_view in);

// `utf16` as UTF-8; unpaired surrogates and NULs become U+FFFD.
void assignUtf8Of(std::string& out, std::u16string_view utf16);

// The UTF-16 code units of `utf8`; bytes that are not well-formed UTF-8 become U+FFFD.
std::u16string utf16Of(std::string_view utf8);

} // namespace tavrine
