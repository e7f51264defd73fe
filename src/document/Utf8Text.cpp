#include "document/Utf8Text.h"

#include "platform/Utf8.h"

namespace tavrine {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the well-formed non-ASCII sequence starting at `p` (at most `left` bytes), or 0.
size_t sequenceLength(const unsigned char* p, size_t left) {
    return p[0] < 0x80 ? 0 : utf8SequenceLength(std::string_view(reinterpret_cast<const char*>(p), left));
}

char32_t codePointOf(const unsigned char* p, size_t length) {
    switch (length) {
    case 1:
        return p[0];
    case 2:
        return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
        return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
        return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
               (p[3] & 0x3F);
    }
}

} // namespace

std::u16string utf16Of(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = bytes[i] < 0x80 ? 1 : sequenceLength(bytes + i, utf8.size() - i);
        const char32_t c = length == 0 ? 0xFFFD : codePointOf(bytes + i, length);
        i += length == 0 ? 1 : length;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

void assignUtf8Of(std::string& out, std::u16string_view utf16) {
    out.clear();
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        appendUtf8(out, c);
    }
}

void assignValidUtf8(std::string& out, std::string_view in) {
    size_t plain = 0;
    while (plain < in.size() && in[plain] != '\0' && static_cast<unsigned char>(in[plain]) < 0x80)
        ++plain;
    if (plain == in.size()) {
        out.assign(in.data(), in.size());
        return;
    }
    out.assign(in.data(), plain);
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    for (size_t i = plain; i < in.size();) {
        if (bytes[i] != 0 && bytes[i] < 0x80) {
            out += static_cast<char>(bytes[i++]);
            continue;
        }
        const size_t length = bytes[i] == 0 ? 0 : sequenceLength(bytes + i, in.size() - i);
        if (length == 0) {
            out += Replacement;
            ++i;
        } else {
            out.append(in.data() + i, length);
            i += length;
        }
    }
}

} // namespace tavrine
