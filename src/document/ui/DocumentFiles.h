#pragma once
// Bytes of a document file in and out, for the Qt shell: the core's DocumentFile with Qt paths. A read
// refuses what cannot be a document before loading it and then reads exactly the file's bytes; a write
// goes to a temporary file that replaces the target only once it is complete, so a failed save leaves
// the old file as it was.

#include <QString>
#include <string>

#include "document/ArchiveCodec.h"
#include "document/DocumentFile.h"
#include "document/DocumentRead.h"

namespace tavrine {

// The largest file that can be a document; bigger ones are refused before they are read.
inline constexpr qint64 kMaxDocumentBytes = static_cast<qint64>(MaxDocumentBytes);

struct FileResult {
    bool ok = false;
    QString reason; // why it failed, for the alert
};

FileResult readDocumentBytes(const QString& path, std::string& bytes, qint64 maxBytes = kMaxDocumentBytes);
// Reads the file at `path` and hands its bytes to `decode`, as the core's readDocumentInto does: a file
// that is not taken gives back what its read and its decode held. Fails only when the file could not be
// read.
FileResult readDocumentInto(const QString& path, const DocumentDecoder& decode,
                            qint64 maxBytes = kMaxDocumentBytes);
// Replaces the file at `path` with `bytes`, written by the calls `calls`.
FileResult writeDocumentBytes(const QString& path, std::string_view bytes,
                              const FileWriteCalls& calls = FileWriteCalls::system());

} // namespace tavrine
