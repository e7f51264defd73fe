#pragma once
// File names of an exact length in bytes, for the tests of names up to the longest a file may have.

#include <string>

namespace tavrine::testing {

// A name of exactly `bytes` bytes: ASCII letters, or (`utf8`) letters of two, three and four bytes in
// turn (é, ♩, 𝄞) with ASCII only where none fits, so that a cut made anywhere may fall inside a letter.
inline std::string nameOfBytes(size_t bytes, bool utf8) {
    static const std::string Letters[] = {"\u00E9", "\u2669", "\U0001D11E"};
    std::string name;
    for (size_t n = 0; name.size() < bytes; ++n) {
        const std::string& letter = Letters[n % 3];
        name += utf8 && name.size() + letter.size() <= bytes ? letter : std::string(1, char('a' + n % 26));
    }
    return name;
}

} // namespace tavrine::testing
