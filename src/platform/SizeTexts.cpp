/*
 * Words byte counts for messages, switching to exact bytes where rounded megabytes would hide a
 * difference.
 */
#include "platform/SizeTexts.h"

#include "platform/TextNumbers.h"

namespace tavrine {

namespace {
constexpr uint64_t BytesPerMegabyte = 1'000'000;
}

std::string countText(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 has seven digits,
        // so at i = 1 (6 left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string sizeText(uint64_t bytes) {
    if (bytes < BytesPerMegabyte)
        return countText(bytes) + (bytes == 1 ? " byte" : " bytes");
    return text::fixed(static_cast<double>(bytes) / BytesPerMegabyte, 1) + " MB";
}

std::pair<std::string, std::string> distinctSizeTexts(uint64_t a, uint64_t b) {
    std::string first = sizeText(a);
    std::string second = sizeText(b);
    // 64,000,000 and 64,000,001 both read "64.0 MB", so both are given in bytes; equal sizes keep
    // the short text.
    if (first == second && a != b) {
        first = countText(a) + " bytes";
        second = countText(b) + " bytes";
    }
    return {first, second};
}

std::string sizeOverLimitText(const std::string& what, uint64_t bytes, const std::string& limitWhat,
                              uint64_t limit) {
    const auto [size, most] = distinctSizeTexts(bytes, limit);
    return what + " is " + size + "; " + limitWhat + " can be at most " + most + ".";
}

} // namespace tavrine
