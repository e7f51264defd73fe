/*
 * Decodes two kinds of property-list text: fixed-width UTC dates into seconds since 2001, and
 * base64 into raw bytes. A date is checked position by position, then both it and the 2001 epoch
 * are counted in days from 1970 and subtracted. Base64 runs through a small bit buffer that gives
 * out a byte whenever eight bits are held. Neither keeps state between calls.
 */
#include "document/XmlPlistValues.h"

#include <cstdint>

namespace tavrine::xmlplist {

namespace {

constexpr int64_t SecondsPerDay = 86400;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March so that the leap day comes last: 2001-01-01 becomes year 2000
    // with era 5, yoe 0 and doy 306, giving 730485 + 306 - 719468 = 11323.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool digitsAt(std::string_view text, size_t at, size_t count, unsigned& value) {
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

} // namespace

std::optional<double> parseDate(std::string_view text) {
    unsigned y, mo, d, h, mi, s;
    if (text.size() != 20 || !digitsAt(text, 0, 4, y) || text[4] != '-' || !digitsAt(text, 5, 2, mo) ||
        text[7] != '-' || !digitsAt(text, 8, 2, d) || text[10] != 'T' || !digitsAt(text, 11, 2, h) ||
        text[13] != ':' || !digitsAt(text, 14, 2, mi) || text[16] != ':' || !digitsAt(text, 17, 2, s) ||
        text[19] != 'Z')
        return std::nullopt;
    // A second of 60, as in a leap second, passes and counts as the first second of the next
    // minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return std::nullopt;
    const int64_t days = daysFromCivil(y, mo, d) - daysFromCivil(2001, 1, 1);
    return static_cast<double>(days * SecondsPerDay + h * 3600 + mi * 60 + s);
}

namespace {

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

} // namespace

bool decodeBase64(std::string_view text, std::string& out) {
    out.clear();
    uint32_t bits = 0;
    int held = 0;
    bool padded = false;
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padded)
            return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            // For "TQ==", T and Q (19 and 16) make 1232 with 12 bits held; shifting by 4 gives 77,
            // and the 4 bits left over are dropped.
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return true;
}

} // namespace tavrine::xmlplist
