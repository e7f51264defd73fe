#pragma once
// XML property lists are parsed by libplist and re-written as binary ones, so that one reader serves
// both forms. A UID spelled the XML way, a dictionary holding only "CF$UID", becomes a UID.

#include <optional>
#include <string>
#include <string_view>

#include "document/PlistBytesCheck.h"

namespace tavrine {

// The binary form of an XML property list; nullopt with a reason when it nests too deep or does not
// parse.
std::optional<std::string> binaryFromXml(std::string_view xml, const PlistLimits& limits,
                                         std::string& reason);

} // namespace tavrine
