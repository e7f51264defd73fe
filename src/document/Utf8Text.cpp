/*
 * Converts between UTF-8 and UTF-16 and cleans UTF-8 input, putting U+FFFD where something cannot
 * be kept.
 */
#include "document/Utf8Text.h"

#include "platform/Utf8.h"

namespace tavrine {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the well-formed non-ASCII sequence starting at `p` (at most `left` bytes), or 0.
size_t sequenceLength(const unsigned char* p, size_t left) {
    return p[0] < 0x80 ? 0 : utf8SequenceLength(std::string_view(reinterpret_cast<const char*>(p), left));
}

} // namespace

std::u16string utf16Of(std::string_view utf8) {
    return utf16OfUtf8(utf8, replacementOfByte);
}

void assignUtf8Of(std::string& out, std::u16string_view utf16) {
    out.clear();
    out.reserve(utf16.size());
    // The loop has no step of its own: `takeUtf16Character` moves `i` past what it took.
    for (size_t i = 0; i < utf16.size();) {
        const char32_t c = takeUtf16Character(utf16, i);
        appendUtf8(out, c == 0 || isSurrogate(c) ? 0xFFFD : c);
    }
}

void assignValidUtf8(std::string& out, std::string_view in) {
    size_t plain = 0;
    while (plain < in.size() && in[plain] != '\0' && static_cast<unsigned char>(in[plain]) < 0x80)
        ++plain;
    // Text that is all ASCII without a NUL needs no repair and is copied in one go.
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
        // A failure gives up one byte only, so the next is judged afresh: the bytes C3 41 become
        // U+FFFD followed by "A".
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
