#pragma once
// Cutting a text where a reader sees a character end: at extended grapheme cluster boundaries, as ICU's
// character break iterator finds them. A base letter with its combining marks, a Hangul syllable written
// as jamo, a Devanagari letter with its vowel sign, an emoji with its skin tone or its joined emoji, a
// pair of regional indicators (a flag) and CR LF each count as one character. A malformed UTF-8
// sequence counts as one character of its own. Every cut of a text to a number of characters goes
// through here, so no cut ever splits what the reader sees as one character.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrine {

// The first `count` characters of a UTF-8 text (all of it when it has fewer).
std::string firstCharacters(std::string_view utf8, size_t count);

// The longest beginning of a UTF-8 text that is made of whole characters and takes at most `maxBytes`
// bytes: for names whose length a file system counts in bytes.
std::string firstCharactersWithinBytes(std::string_view utf8, size_t maxBytes);

// The last place at or before `offset` (a byte offset, or a UTF-16 unit offset) where a character
// begins: where a text cut to a length the display allows must end. The text's length when `offset`
// lies beyond it.
size_t characterStartAtOrBefore(std::string_view utf8, size_t offset);
size_t characterStartAtOrBefore(std::u16string_view utf16, size_t offset);

} // namespace tavrine
