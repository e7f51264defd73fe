#pragma once
// Bytes of a document file in and out. A read refuses what cannot be a document before loading it
// into memory; a write goes to a temporary file that replaces the target only once it is complete,
// so a failed save leaves the old file as it was.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tavrine {

// Documents are a few megabytes even for hundreds of cues with long tempo maps.
inline constexpr qint64 kMaxDocumentBytes = 64LL * 1024 * 1024;

struct FileResult {
    bool ok = false;
    QString reason; // why it failed, for the alert
};

FileResult readDocumentBytes(const QString& path, QByteArray& bytes, qint64 maxBytes = kMaxDocumentBytes);
FileResult writeDocumentBytes(const QString& path, const QByteArray& bytes);

} // namespace tavrine
