#pragma once
// A property list read from disk may come from anywhere. libplist's XML parser recurses once per
// nesting level, so a small hostile file could exhaust the stack; the depth is checked on the bytes
// before it parses them. Binary property lists are checked and read by BinaryPlist.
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

// nullopt when the XML property list nests no deeper than the limit, else the reason.
std::optional<std::string> checkXmlPlistDepth(std::string_view bytes, const PlistLimits& limits = {});

} // namespace tavrine
