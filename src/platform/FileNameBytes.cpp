#include "platform/FileNameBytes.h"

#include "platform/Utf8.h"

namespace tavrine {

namespace {

// The lone surrogates that carry the bytes 0x80 to 0xFF; a byte below 0x80 is always UTF-8 of its own.
constexpr char16_t kByteCarrier = 0xDC00;
constexpr char16_t kFirstCarriedByte = 0x80;
constexpr char32_t kReplacement = 0xFFFD;

} // namespace

std::u16string fileNameText(std::string_view bytes) {
    return utf16OfUtf8(bytes, [](unsigned char byte) { return static_cast<char16_t>(kByteCarrier | byte); });
}

std::string fileNameBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = takeUtf16Character(text, i);
        if (c >= kByteCarrier + kFirstCarriedByte && c <= kByteCarrier + 0xFF)
            bytes += static_cast<char>(c - kByteCarrier);
        else
            appendUtf8(bytes, isSurrogate(c) ? kReplacement : c);
    }
    return bytes;
}

} // namespace tavrine
