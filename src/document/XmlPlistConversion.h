#pragma once
// XML property lists are read by a streaming reader of their own and written as binary ones as they
// are read, so that one reader with one set of checks serves both forms. The reader keeps nothing but
// the members of the lists and dictionaries still open, and it costs time in proportion to the text:
// libplist's XML parser is quadratic in the keys of a dictionary and builds a tree many times the
// size of the file. A UID spelled the XML way, a dictionary holding only "CF$UID", becomes a UID.
//
//   element     <dict>, <array>, <key>, <string>, <integer>, <real>, <true/>, <false/>, <date>, <data>
//   misc        what may stand between elements: white space, comments, processing instructions

#include <optional>
#include <string>
#include <string_view>

#include "document/PlistBytesCheck.h"

namespace tavrine {

// The binary form of an XML property list (a leading byte-order mark and white space are skipped);
// nullopt with a reason when it nests too deep, holds too many objects or is not a property list.
// With `unlessDictionary`, a property list whose top value is not a dictionary is refused with that
// reason before any of it is read.
std::optional<std::string> binaryFromXml(std::string_view xml, const PlistLimits& limits, std::string& reason,
                                         const char* unlessDictionary = nullptr);

} // namespace tavrine
