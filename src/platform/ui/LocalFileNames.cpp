/*
 * Keeps a file name's exact bytes while it travels as a QString, and finds files again by them.
 * Names become bytes just before the std::filesystem calls and turn back into QStrings when a
 * folder entry or the working folder is read, so both directions must go through the same pair of
 * conversions. A name already damaged by Qt's reading is repaired by searching the disk, part by
 * part.
 */
#include "platform/ui/LocalFileNames.h"

#include "platform/FileNameBytes.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tavrine {

namespace {

constexpr QChar kReplacement = QChar(0xFFFD);

// The one entry of `folder` that Qt reads as `shown`, or nothing when none or several do.
std::optional<QString> onlyEntryReadAs(const QString& folder, const QString& shown) {
    // With an error code, a folder that is gone or unreadable gives nothing instead of an
    // exception.
    std::error_code error;
    std::filesystem::directory_iterator it(bytesOfFileName(folder).toStdString(), error);
    if (error)
        return std::nullopt;
    std::optional<QString> found;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string bytes = it->path().filename().native();
        // Entries are compared as Qt would read them, since `shown` was read by Qt; the match is
        // then returned from its raw bytes.
        if (QFile::decodeName(QByteArray::fromStdString(bytes)) != shown)
            continue;
        if (found)
            return std::nullopt; // two files read alike: neither is taken for the other
        found = fileNameFromBytes(QByteArray::fromStdString(bytes));
    }
    return found;
}

} // namespace

QString fileNameFromBytes(const QByteArray& bytes) {
    return QString::fromStdU16String(fileNameText(std::string_view(bytes.constData(), bytes.size())));
}

QByteArray bytesOfFileName(const QString& name) {
    return QByteArray::fromStdString(fileNameBytes(name.toStdU16String()));
}

QString shownFileName(const QString& name) {
    return QString::fromStdString(shownFileNameUtf8(name));
}

std::string shownFileNameUtf8(const QString& name) {
    return escapedUtf8(fileNameBytes(name.toStdU16String()));
}

QString fileNameFromShown(const QString& typed) {
    const std::optional<std::string> bytes = unescapedUtf8(typed.toStdString());
    return bytes ? fileNameFromBytes(QByteArray::fromStdString(*bytes)) : typed;
}

bool fileExists(const QString& name) {
    std::error_code error;
    // A failed check, as in a folder that may not be searched, counts as not there.
    return std::filesystem::exists(std::filesystem::path(bytesOfFileName(name).toStdString()), error);
}

QString absoluteFileName(const QString& name) {
    // An empty name stays empty and does not become the working folder.
    if (name.isEmpty() || !QDir::isRelativePath(name))
        return QDir::cleanPath(name);
    // The folder is read as bytes, because QDir::currentPath would lose those that are not UTF-8;
    // Qt's answer serves only when that fails.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return QDir::cleanPath(QDir::currentPath() + '/' + name);
    return QDir::cleanPath(fileNameFromBytes(QByteArray::fromStdString(folder.native())) + '/' + name);
}

QString fileNameOnDisk(const QString& name) {
    if (!name.contains(kReplacement) || fileExists(name))
        return name;
    // Each part of the path in turn: a folder's name may have bytes that are not UTF-8 as well.
    const QStringList parts = name.split('/');
    // The first part is taken as it stands. For "/a/b" the parts are "", "a" and "b", so `found`
    // starts empty and the first `next` is "/a".
    QString found = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString next = found + '/' + part;
        if (!part.contains(kReplacement) || fileExists(next)) {
            found = next;
            continue;
        }
        const std::optional<QString> entry =
            onlyEntryReadAs(found.isEmpty() ? QStringLiteral("/") : found, part);
        // One unresolved part gives up the whole search: the caller gets its own name back, never
        // a half-repaired path.
        if (!entry)
            return name;
        found += '/' + *entry;
    }
    return found;
}

} // namespace tavrine
