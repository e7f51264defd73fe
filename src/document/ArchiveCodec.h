#pragma once
// The document file's format: the 20 keys of the root object, their shapes, the classes each admits,
// the defaults of the optional ones and the two repairs of stored event rows. Pure functions: they
// neither read nor change the models (ArraysToSaveLoad does that).

#include <optional>
#include <string>
#include <string_view>

#include "document/ArchiveContents.h"
#include "document/KeyedArchive.h"

namespace tavrine {

struct ArchiveReadResult {
    std::optional<ArchiveContents> contents; // present exactly when the file was read
    std::string reason;                      // why not, in words for the user
    // When the file was read without an optional part that could not be read: which, and that saving
    // will not keep it, for the user to be told once on opening. Empty when nothing was left out.
    std::string notice;
};

struct ArchiveEncodeResult {
    std::optional<std::string> bytes; // present exactly when the document may be written
    std::string reason;               // why not, in words for the user
};

// The document as a binary keyed archive, whatever its size.
std::optional<std::string> encodeArchive(const ArchiveSource& source);

// The document as a binary keyed archive, refused when reading the file back would refuse it: too many
// bytes, values or text for `limits`. Nothing is written then, so no save makes a file that cannot be
// opened again.
ArchiveEncodeResult encodeDocument(const ArchiveSource& source, const ArchiveLimits& limits = {});

// What reading the document written from `source` counts against the limits, computed from the values.
Expansion expansionOf(const ArchiveSource& source);

// Reads the bytes in place; refuses a file whose values would exceed the limits before building any.
ArchiveReadResult decodeArchive(std::string_view bytes, const ArchiveLimits& limits = {});

// The largest file a document may be; the window refuses bigger files before reading them.
inline constexpr uint64_t MaxDocumentBytes = ArchiveLimits{}.maxBytes;

// The refusal for a file of `bytes` bytes, or nullopt when its size is acceptable.
std::optional<std::string> documentSizeRefusal(uint64_t bytes, uint64_t limit = MaxDocumentBytes);

} // namespace tavrine
