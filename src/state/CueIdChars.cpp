/*
 * Splits UTF-8 text into characters and classes a character as numeric, letter or neither by fixed
 * code point tables. `decode` does the byte work: `characters` walks a text with it, and the two
 * tests reach it through `single`, which accepts a string only when it is exactly one character.
 * The tests therefore suit the entries `characters` returns. No state is kept between calls.
 */
#include "state/CueIdChars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tavrine::cueid {

namespace {
// Lies above the largest value four bytes can decode to (0x1FFFFF), so it cannot be mistaken for a
// decoded character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the character starting at `pos`; returns the code point and its byte length.
std::pair<char32_t, size_t> decode(std::string_view s, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    // The top bits of the first byte give the length; 0 marks a byte that cannot start a
    // character, such as a continuation byte.
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // Also catches a sequence cut off by the end of the text, before the loop would read past it.
    // Length 1 lets the caller resume at the next byte.
    if (len == 0 || pos + len > s.size())
        return {kInvalid, 1};
    if (len == 1)
        return {b0, 1};
    // The mask keeps the payload bits of the first byte. For 0xC2 0xB2 it is 0x1F, which leaves 2,
    // and the loop makes (2 << 6) | 0x32 = 0xB2.
    char32_t cp = b0 & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return {kInvalid, 1};
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    return {cp, len};
}

char32_t single(std::string_view utf8Char) {
    if (utf8Char.empty())
        return kInvalid;
    auto [cp, len] = decode(utf8Char, 0);
    return len == utf8Char.size() ? cp : kInvalid;
}

struct Range {
    char32_t first, last;
};

// Both ends belong to a range. The scan does not rely on sorted tables, and `kLetters` is not
// sorted: its last entry lies below several before it.
template <size_t N> bool inRanges(const std::array<Range, N>& ranges, char32_t cp) {
    return std::any_of(ranges.begin(), ranges.end(), [cp](Range r) { return cp >= r.first && cp <= r.last; });
}

// The "0" of each run of ten decimal digits.
constexpr std::array<char32_t, 60> kDigitZeros = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,
    0xC66,   0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1E140, 0x1E2F0, 0x1E950};

// Other characters with a numeric value.
constexpr std::array<Range, 22> kOtherNumeric = {
    {{0xB2, 0xB3},       {0xB9, 0xB9},      {0xBC, 0xBE},     {0x2070, 0x2070}, {0x2074, 0x2079},
     {0x2080, 0x2089},   {0x2150, 0x2189},  {0x2460, 0x249B}, {0x24EA, 0x24FF}, {0x2776, 0x2793},
     {0x2CFD, 0x2CFD},   {0x3007, 0x3007},  {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3192, 0x3195},
     {0x3220, 0x3229},   {0x3248, 0x324F},  {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF},
     {0x1D7CE, 0x1D7FF}, {0x1FBF0, 0x1FBF9}}};

constexpr std::array<Range, 31> kLetters = {{
    {0x41, 0x5A},     {0x61, 0x7A},     {0xAA, 0xAA},     {0xB5, 0xB5},     {0xBA, 0xBA},
    {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2C1},    {0x370, 0x373},   {0x376, 0x377},
    {0x37B, 0x37D},   {0x386, 0x386},   {0x388, 0x3FF},   {0x400, 0x481},   {0x48A, 0x52F},
    {0x531, 0x556},   {0x561, 0x587},   {0x5D0, 0x5EA},   {0x620, 0x64A},   {0x671, 0x6D3},
    {0x904, 0x939},   {0xE01, 0xE30},   {0x10A0, 0x10FF}, {0x1E00, 0x1FBC}, {0x3041, 0x3096},
    {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
    {0x1FC2, 0x1FFC},
}};
} // namespace

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
        // The length is at least 1 even for an invalid byte, so the loop ends, and the entries
        // joined together give the text back unchanged.
        size_t len = decode(text, pos).second;
        out.emplace_back(text.substr(pos, len));
        pos += len;
    }
    return out;
}

bool isNumericChar(std::string_view utf8Char) {
    char32_t cp = single(utf8Char);
    if (cp == kInvalid)
        return false;
    // 0xFF15 falls between 0xFF10 and 0xFF19, so a full-width five is numeric here.
    bool decimal = std::any_of(kDigitZeros.begin(), kDigitZeros.end(),
                               [cp](char32_t zero) { return cp >= zero && cp <= zero + 9; });
    return decimal || inRanges(kOtherNumeric, cp);
}

bool isLetterChar(std::string_view utf8Char) {
    char32_t cp = single(utf8Char);
    // The numeric test keeps the two classes exclusive even if a range added to one table overlaps
    // the other.
    return cp != kInvalid && !isNumericChar(utf8Char) && inRanges(kLetters, cp);
}

} // namespace tavrine::cueid
