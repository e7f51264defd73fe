/*
 * Adapts the core's file functions to Qt, converting paths and size limits on the way in and the
 * outcome on the way back.
 */
#include "document/ui/DocumentFiles.h"

#include "platform/ui/LocalFileNames.h"

namespace tavrine {

namespace {

std::string localPath(const QString& path) {
    return bytesOfFileName(path).toStdString();
}

// A value here is the error text; an empty optional means success.
FileResult resultOf(const std::optional<std::string>& failure) {
    return failure ? FileResult{false, QString::fromStdString(*failure)} : FileResult{true, {}};
}

} // namespace

FileResult readDocumentBytes(const QString& path, std::string& bytes, qint64 maxBytes) {
    // The cast would turn a negative limit into a huge one.
    return resultOf(readDocumentFile(localPath(path), bytes, static_cast<uint64_t>(maxBytes)));
}

FileResult readDocumentInto(const QString& path, const DocumentDecoder& decode, qint64 maxBytes) {
    return resultOf(readDocumentInto(localPath(path), static_cast<uint64_t>(maxBytes), decode));
}

FileResult writeDocumentBytes(const QString& path, std::string_view bytes, const FileWriteCalls& calls) {
    return resultOf(writeDocumentFile(localPath(path), bytes, calls));
}

} // namespace tavrine
