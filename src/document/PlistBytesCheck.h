#pragma once
// The limits every property list read from disk is held to, whichever its form, and how the forms are
// told apart. Binary property lists are checked and read by BinaryPlist, XML ones converted to binary
// by the streaming reader of XmlPlistConversion.
//
//   expanded size the number of values a reader builds: every reference counts again, shared or not

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

struct PlistLimits {
    size_t maxDepth = 512;                  // nesting of arrays and dictionaries
    uint64_t maxExpandedNodes = 64'000'000; // values a reader would build, every reference counted again
};

enum class PlistFormat { Binary, Xml, Unknown };

// Tells the two forms apart by their first bytes; anything else is Unknown.
PlistFormat plistFormatOf(std::string_view bytes);

} // namespace tavrine
