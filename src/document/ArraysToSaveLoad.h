#pragma once
// The archive root of a document. It holds no data: writing reads the models at that moment, and
// reading decodes into fresh values that replace the models only when the whole file was read, so a
// file that cannot be read leaves the open document exactly as it was.

#include <optional>
#include <string>
#include <string_view>

#include "document/ArchiveCodec.h"
#include "platform/ProgramWide.h"

namespace tavrine {

struct ArchiveWriteResult {
    std::optional<std::string> bytes; // the binary keyed archive
    std::string reason;               // why there are no bytes
};

class ArraysToSaveLoad {
public:
    // The models as a document file: header and cue rows, project management, instrumentation and
    // timing notes with their versions.
    ArchiveWriteResult encode() const;
    // The same with `saveDate` in the header's date cell: the file carries its own save stamp while the
    // models keep theirs until the write is known to have reached the document's own file.
    ArchiveWriteResult encode(const std::string& saveDate) const;

    // Reads a document file into fresh values; the models are not touched.
    ArchiveReadResult decode(std::string_view bytes) const { return decodeArchive(bytes); }

    // Replaces the models' archived fields with `contents`.
    void apply(ArchiveContents contents) const;

    // decode, then apply on success. Returns the reason when the file could not be read.
    std::optional<std::string> read(std::string_view bytes) const;

private:
    ArchiveWriteResult encodeBody(const TextRows& fileArray) const;
};

TAVRINE_PROGRAM_WIDE(ArraysToSaveLoad, aTSL);

} // namespace tavrine
