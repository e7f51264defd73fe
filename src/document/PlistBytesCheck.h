#pragma once
// A property list read from disk may come from anywhere. The parser underneath (libplist) recurses once
// per nesting level and copies an object once per reference to it, so a small hostile file can exhaust
// the stack or the memory. These checks walk the bytes without building anything and refuse such files
// before the parser sees them.
//
//   object        one entry of a binary property list's object table
//   reference     an index into that table, held by an array or a dictionary
//   expanded size the number of nodes the parser builds: every reference counts again, shared or not

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

struct PlistLimits {
    size_t maxDepth = 512;                 // nesting of arrays and dictionaries
    uint64_t maxExpandedNodes = 8'000'000; // nodes the parser may build
};

enum class PlistFormat { Binary, Xml, Unknown };

// Tells the two forms apart by their first bytes; anything else is Unknown.
PlistFormat plistFormatOf(std::string_view bytes);

// nullopt when the binary property list is well formed and within the limits, else the reason.
std::optional<std::string> checkBinaryPlist(std::string_view bytes, const PlistLimits& limits = {});

// nullopt when the XML property list nests no deeper than the limit, else the reason.
std::optional<std::string> checkXmlPlistDepth(std::string_view bytes, const PlistLimits& limits = {});

} // namespace tavrine
