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

} // namespace tavrine
