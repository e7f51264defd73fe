#pragma once
// UTF-8 at the byte level. One Unicode code point written as UTF-8: where every conversion of the
// program's texts (from UTF-16, from a character reference) ends. The length of a well-formed sequence:
// what every reading of outside bytes as UTF-8 is judged by. The one decoding of UTF-8 into UTF-16, and
// the one reading of UTF-16's surrogate pairs, for file names and for a document's texts alike.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

// `cp` as UTF-8; the caller has made sure it is a scalar value (below 0x110000, no surrogate).

inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length (1 to 4) of the well-formed UTF-8 sequence that begins `bytes`, or 0 when none does: a
// continuation byte, a lead byte that no scalar value has (0xC0, 0xC1, 0xF5 and above), an overlong
// form, a surrogate, a value above U+10FFFF, or a sequence cut short.
inline size_t utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty())
        return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Appends `bytes` as UTF-16 to `out`: each well-formed UTF-8 sequence as the character it stands for (a
// surrogate pair above U+FFFF), each byte outside one as the unit `stray` gives for it. The one reading of
// UTF-8 into UTF-16: a file name carries such a byte in a lone surrogate, a text replaces it.
void appendUtf16OfUtf8(std::u16string& out, std::string_view bytes, char16_t (*stray)(unsigned char byte));

inline std::u16string utf16OfUtf8(std::string_view bytes, char16_t (*stray)(unsigned char byte)) {
    std::u16string out;
    appendUtf16OfUtf8(out, bytes, stray);
    return out;
}

// The `stray` of a text: U+FFFD, the replacement character, for any byte.
inline char16_t replacementOfByte(unsigned char) {
    return 0xFFFD;
}

inline bool isSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The character that begins `text.substr(i)`, with `i` moved past it: a surrogate pair's scalar value,
// and every other unit, a lone surrogate too, as its own value, for the caller to judge.
inline char32_t takeUtf16Character(std::u16string_view text, size_t& i) {
    const char32_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
    return unit;
}

// Bytes of an outside file as a message quotes them: well-formed UTF-8 as it stands; every byte outside
// it, and every ASCII control character (which no one could see), as "\xFF" and "\x00". A byte that is not
// UTF-8 would otherwise show as a replacement glyph, the same for every value, and tell the reader nothing.
std::string escapedUtf8(std::string_view bytes);
// The bytes that `escapedUtf8` shows as `shown` ("\xff" read as "\xFF"), when `shown` holds at least
// one escape and those bytes show exactly so; nothing otherwise. So a name typed as a message showed it
// comes back as its bytes, while a text whose "\x41" could only be four characters of its own (as the
// bytes "A" show as "A") stays as it is.
std::optional<std::string> unescapedUtf8(std::string_view shown);

} // namespace tavrine
