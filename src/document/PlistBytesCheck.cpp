/*
 * Sorts a byte string into binary, XML or unknown from its opening bytes alone; a match says
 * nothing about whether the rest can be read.
 */
#include "document/PlistBytesCheck.h"

#include "document/BinaryPlistFormat.h"

namespace tavrine {

namespace {

// `pos` may equal the length of `text`, but a larger one makes `compare` throw.
bool startsWith(std::string_view text, size_t pos, std::string_view prefix) {
    return text.compare(pos, prefix.size(), prefix) == 0;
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

} // namespace tavrine
