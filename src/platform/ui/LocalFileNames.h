#pragma once
// Names of files as the shell's QStrings hold them. Qt reads a name that is not UTF-8 with a replacement
// character for each byte it cannot read and gives it back as other bytes, so a file so named could not be
// found again: these carry its bytes through the QString exactly (see platform/FileNameBytes.h), and every
// open, save and list of remembered files goes through them.

#include <QByteArray>
#include <QString>
#include <string>

namespace tavrine {

QString fileNameFromBytes(const QByteArray& bytes);
QByteArray bytesOfFileName(const QString& name);
// The name as a message or a window title shows it: a byte that is not UTF-8 written "\xFF".
QString shownFileName(const QString& name);
std::string shownFileNameUtf8(const QString& name);
// The name that `shownFileName` shows as `typed`: each "\xFF" read as its byte, so that a file Qt lists
// nowhere can be named by typing it as a message showed it. `typed` as it is when it holds no escape, or
// when its escapes stand for characters that a name is shown with as they are ("\x41" stays four
// characters: "A" is shown as "A").
QString fileNameFromShown(const QString& typed);
// Whether a file (or folder) of that name is there.
bool fileExists(const QString& name);
// `name` made absolute against the working folder, as the system names that folder.
QString absoluteFileName(const QString& name);
// The file a name stands for when the name came from Qt's own reading of a folder (a file panel, a list
// kept by an older release), where each byte that is not UTF-8 became U+FFFD: the one entry of its folder
// that reads so. `name` as it is when it names a file, when it holds no U+FFFD, or when no entry or
// several read so.
QString fileNameOnDisk(const QString& name);

} // namespace tavrine
