#pragma once
// Characters of a cue ID as the rules see them: Unicode code points, with "numeric" meaning the
// character has a numeric value (ASCII and full-width digits, digits of other scripts, superscripts,
// fractions, roman numerals, circled numbers) and "letter" meaning an alphabetic character of the
// scripts in common use. Invalid UTF-8 bytes count as one character each, neither numeric nor a letter.

#include <string>
#include <string_view>
#include <vector>

namespace tavrine::cueid {

// One entry per character: its UTF-8 bytes.
std::vector<std::string> characters(std::string_view text);

bool isNumericChar(std::string_view utf8Char);
bool isLetterChar(std::string_view utf8Char);

} // namespace tavrine::cueid
