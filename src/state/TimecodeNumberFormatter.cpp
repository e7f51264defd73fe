/*
 * Converts between typed timecode text and the integer whose decimal digits are the timecode.
 * objectValue checks and reads the text, grouped lays a value out in pairs, and displayForTyped
 * and entryText chain the two for the moment editing ends. The value is a run of digits and not a
 * frame count, and limits such as 59 seconds are not checked here.
 */
#include "state/TimecodeNumberFormatter.h"

#include <string>

#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"

namespace tavrine {

namespace {

constexpr char tooManyDigits[] = "A timecode has at most eight digits.";
constexpr char notATimecode[] = "Type a timecode as digits, such as 01000000 or 01:00:00:00.";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits in pairs with ":", at least eight, grouped from the right.
std::string grouped(int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude a signed
    // value cannot hold.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < static_cast<size_t>(TimecodeNumberFormatter::Digits))
        digits.insert(0, TimecodeNumberFormatter::Digits - digits.size(), '0');
    std::string out;
    // An odd digit count puts a single digit first so that the rest pair up: 123456789 becomes
    // "1:23:45:67:89". Padding makes 1234 "00001234", then "00:00:12:34".
    const size_t lead = digits.size() % 2 == 0 ? 2 : 1;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 2) {
        out += ':';
        out.append(digits, i, 2);
    }
    return negative ? "-" + out : out;
}

} // namespace

TimecodeNumberFormatter::Reading TimecodeNumberFormatter::objectValue(std::string_view typed) const {
    Reading reading;
    // Accepted without a value, which displayForTyped tells apart from a typed 0.
    if (typed.empty()) {
        reading.accepted = true;
        return reading;
    }
    std::string digits;
    size_t groupLength = 0;
    size_t groups = 1;
    bool firstGroup = true;
    for (char c : typed) {
        if (isDigit(c)) {
            digits += c;
            ++groupLength;
            continue;
        }
        if (c != ':' && c != ';') {
            reading.error = notATimecode;
            return reading;
        }
        // A separator closes a group: the first holds one or two digits, every later one two.
        const bool groupOk = firstGroup ? (groupLength == 1 || groupLength == 2) : groupLength == 2;
        // A leading or doubled separator closes a group of length 0 and is refused here.
        if (!groupOk) {
            reading.error = notATimecode;
            return reading;
        }
        firstGroup = false;
        groupLength = 0;
        ++groups;
    }
    // The last group has no separator to close it, so it is checked here. "1:5" is refused, while
    // "1:00" reads as 100. Digits typed without separators skip this test.
    if (groups > 1 && groupLength != 2) {
        reading.error = notATimecode;
        return reading;
    }
    // Digits are counted as typed, leading zeros included. The limit also keeps the sum below at
    // 99999999 or less.
    if (digits.size() > static_cast<size_t>(Digits)) {
        reading.error = tooManyDigits;
        return reading;
    }
    int64_t value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    reading.accepted = true;
    reading.value = value;
    return reading;
}

std::string TimecodeNumberFormatter::stringForObjectValue(int64_t value) const {
    std::string out = grouped(value);
    // Only values from 0 to 99999999 give 11 characters; a minus sign or a ninth digit makes the
    // text longer, and it keeps ":". At drop-frame, 1000002 becomes "01:00:00;02".
    if (sOTO.tcType == rate::Fps2997Df && out.size() == tctext::Length)
        out[out.size() - 3] = ';';
    return out;
}

std::string TimecodeNumberFormatter::editingStringForObjectValue(int64_t value) const {
    return grouped(value);
}

std::optional<std::string> TimecodeNumberFormatter::displayForTyped(std::string_view typed) const {
    const Reading reading = objectValue(typed);
    if (!reading.accepted)
        return std::nullopt;
    if (!reading.value)
        return std::string();
    return stringForObjectValue(*reading.value);
}

std::string TimecodeNumberFormatter::entryText(std::string_view typed) const {
    // Only a refused text falls back to what was typed; an empty one already comes back as "".
    return displayForTyped(typed).value_or(std::string(typed));
}

// The formatter holds no state and reads the frame-rate code at each call, so an existing one
// follows a later change of rate.
TimecodeNumberFormatter makeTcFormatter() {
    return TimecodeNumberFormatter{};
}

} // namespace tavrine
