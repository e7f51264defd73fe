#include "document/PlistBytesCheck.h"

#include "document/BinaryPlistFormat.h"

namespace tavrine {

namespace {

bool startsWith(std::string_view text, size_t pos, std::string_view prefix) {
    return text.compare(pos, prefix.size(), prefix) == 0;
}

// Position just past `terminator` at or after `pos`, or npos.
size_t skipPast(std::string_view text, size_t pos, std::string_view terminator) {
    const size_t at = text.find(terminator, pos);
    return at == std::string_view::npos ? at : at + terminator.size();
}

} // namespace

PlistFormat plistFormatOf(std::string_view bytes) {
    if (bytes.substr(0, bplist::Magic.size()) == bplist::Magic)
        return PlistFormat::Binary;
    size_t pos = 0;
    if (startsWith(bytes, 0, "\xEF\xBB\xBF"))
        pos = 3;
    while (pos < bytes.size() &&
           (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    if (startsWith(bytes, pos, "<?xml") || startsWith(bytes, pos, "<!DOCTYPE plist") ||
        startsWith(bytes, pos, "<plist"))
        return PlistFormat::Xml;
    return PlistFormat::Unknown;
}

std::optional<std::string> checkXmlPlistDepth(std::string_view bytes, const PlistLimits& limits) {
    size_t depth = 0;
    size_t pos = bytes.find('<');
    while (pos != std::string_view::npos) {
        size_t end;
        if (startsWith(bytes, pos, "<!--")) {
            end = skipPast(bytes, pos, "-->");
        } else if (startsWith(bytes, pos, "<![CDATA[")) {
            end = skipPast(bytes, pos, "]]>");
        } else {
            end = skipPast(bytes, pos, ">");
            if (end == std::string_view::npos)
                break;
            const bool special = startsWith(bytes, pos, "<?") || startsWith(bytes, pos, "<!");
            if (startsWith(bytes, pos, "</")) {
                depth = depth > 0 ? depth - 1 : 0;
            } else if (!special && bytes[end - 2] != '/' && ++depth > limits.maxDepth) {
                return "The file nests more than " + std::to_string(limits.maxDepth) + " levels deep.";
            }
        }
        if (end == std::string_view::npos)
            break;
        pos = bytes.find('<', end);
    }
    return std::nullopt;
}

} // namespace tavrine
