/*
 * Converts UTF-8 to UTF-16, and turns raw bytes into readable escapes and back. Both forward
 * passes walk the bytes with utf8SequenceLength, which decides whether a whole sequence is taken
 * or a single byte is treated apart. The way back checks itself by escaping its result again and
 * comparing.
 */
#include "platform/Utf8.h"

#include <algorithm>

namespace tavrine {

namespace {

// The scalar value of the well-formed sequence `sequence` (as long as utf8SequenceLength says).
char32_t decoded(std::string_view sequence) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(sequence[i]); };
    switch (sequence.size()) {
    case 1:
        return byte(0);
    case 2:
        // The lead byte's marker bits are masked off and each later byte adds six bits: 0xC3 0xA9
        // gives 0x03 << 6 | 0x29 = 0xE9.
        return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
               (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    // 0x1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten 0x200 give the pair 0xD83D
    // 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

} // namespace

void appendUtf16OfUtf8(std::u16string& out, std::string_view bytes, char16_t (*stray)(unsigned char byte)) {
    // Geometric growth is left to the string when it already holds text: exact reserves on every append
    // would copy a growing text over and over.
    if (out.empty())
        out.reserve(bytes.size());
    // Texts are mostly ASCII: their leading run goes over in one stretch, one unit a byte.
    size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    const size_t at = out.size();
    out.resize(at + i);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
              out.begin() + static_cast<std::ptrdiff_t>(at));
    while (i < bytes.size()) {
        const size_t length = utf8SequenceLength(bytes.substr(i));
        if (length == 0) {
            // Only one byte is passed over, so a sequence starting right after it is still read:
            // 0xE2 0x41 gives one stray unit, then 'A'.
            out += stray(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        appendUtf16(out, decoded(bytes.substr(i, length)));
        i += length;
    }
}

std::string escapedUtf8(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8SequenceLength(bytes.substr(i));
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A backslash passes as it stands, so text that already holds "\x41" looks like an escape;
        // unescapedUtf8 settles that by comparing.
        if (length > 1 || (length == 1 && byte >= 0x20 && byte != 0x7F)) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        out += "\\x";
        out += Hex[byte >> 4];
        out += Hex[byte & 0x0F];
        ++i;
    }
    return out;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<std::string> unescapedUtf8(std::string_view shown) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    constexpr size_t EscapeLength = 4; // "\xFF"
    std::string bytes, canonical;
    bool escaped = false;
    for (size_t i = 0; i < shown.size();) {
        // The length test comes first, so that all four characters are there to read; whatever is
        // no full escape is copied one character at a time.
        const int high = i + EscapeLength <= shown.size() && shown[i] == '\\' && shown[i + 1] == 'x'
                             ? hexValue(shown[i + 2])
                             : -1;
        const int low = high >= 0 ? hexValue(shown[i + 3]) : -1;
        if (low < 0) {
            bytes += shown[i];
            canonical += shown[i];
            ++i;
            continue;
        }
        bytes += static_cast<char>(high * 16 + low);
        // Written with upper-case digits, so that "\xff" compares equal to what escapedUtf8 gives.
        canonical += std::string("\\x") + Hex[high] + Hex[low];
        escaped = true;
        i += EscapeLength;
    }
    // "\xC3\xA9" yields the bytes of one well-formed character, which escapedUtf8 shows unescaped,
    // so the texts differ and nothing is returned.
    if (!escaped || escapedUtf8(bytes) != canonical)
        return std::nullopt;
    return bytes;
}

} // namespace tavrine
