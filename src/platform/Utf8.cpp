#include "platform/Utf8.h"

namespace tavrine {

std::string escapedUtf8(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8SequenceLength(bytes.substr(i));
        const auto byte = static_cast<unsigned char>(bytes[i]);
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
        canonical += std::string("\\x") + Hex[high] + Hex[low];
        escaped = true;
        i += EscapeLength;
    }
    if (!escaped || escapedUtf8(bytes) != canonical)
        return std::nullopt;
    return bytes;
}

} // namespace tavrine
