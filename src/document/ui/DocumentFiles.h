#pragma once
// Bytes of a document file in and out. A read refuses what cannot be a document before loading it
// into memory; a write goes to a temporary file that replaces the target only once it is complete,
// so a failed save leaves the old file as it was.

#include <QByteArray>
#include <QString>
#include <optional>

#include "document/ArchiveCodec.h"

namespace tavrine {

// The largest file that can be a document; bigger ones are refused before they are read.
inline constexpr qint64 kMaxDocumentBytes = static_cast<qint64>(MaxDocumentBytes);

struct FileResult {
    bool ok = false;
    QString reason; // why it failed, for the alert
};

FileResult readDocumentBytes(const QString& path, QByteArray& bytes, qint64 maxBytes = kMaxDocumentBytes);
FileResult writeDocumentBytes(const QString& path, const QByteArray& bytes);

} // namespace tavrine
