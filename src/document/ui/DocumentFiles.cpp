#include "document/ui/DocumentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrine {

namespace {

QString sizeText(qint64 bytes) {
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + " MB";
}

} // namespace

FileResult readDocumentBytes(const QString& path, QByteArray& bytes, qint64 maxBytes) {
    QFileInfo info(path);
    if (!info.exists())
        return {false, "The file does not exist."};
    if (info.isDir())
        return {false, "It is a folder, not a document."};
    if (!info.isFile())
        return {false, "It is not a regular file."};
    if (info.size() > maxBytes) {
        if (auto refusal = documentSizeRefusal(static_cast<uint64_t>(info.size())))
            return {false, QString::fromStdString(*refusal)};
        return {false, "The file is too large to be a Tavrine document (" + sizeText(info.size()) + ")."};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, file.errorString()};
    // Read one byte past the limit: a file that grew since it was checked is still refused.
    bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    if (bytes.size() > maxBytes)
        return {false, "The file is too large to be a Tavrine document."};
    return {true, {}};
}

FileResult writeDocumentBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace tavrine
