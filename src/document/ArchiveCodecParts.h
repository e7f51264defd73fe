#pragma once
// What the document archive's writing half (ArchiveCodec.cpp) and reading half (ArchiveDecode.cpp)
// share besides the public codec.

#include <cstdint>
#include <optional>
#include <string>

#include "document/KeyedArchive.h"

namespace tavrine::archivecodec {

// "the team list" as the start of a sentence.
std::string capitalised(std::string text);

// Before a value is built: no key and not the whole document may expand beyond the limits. The key that
// expands most is named, so that the user learns where the file went wrong.
std::optional<std::string> expansionRefusal(KeyedArchiveReader& reader, const ArchiveLimits& limits,
                                            uint64_t fileBytes, uint64_t referenceWidth);

} // namespace tavrine::archivecodec
