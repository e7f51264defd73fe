#pragma once
// The names of the files an export writes.
//
// A name made from document text is cut, at a character boundary, to what a Linux file system takes
// (255 bytes). An export that writes several files into one folder gives each file a name of its own:
// a name that an earlier file of the same export already has gets " (2)", " (3)", ... before its
// extension, so no file of the export replaces another.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace tavrine {

// `stem` made safe as a file name (see safeFileNamePart), cut at a character boundary so that it fits
// with `extension` (".mid") into kFileNameBytes, then the extension.
std::string fittedFileName(std::string_view stem, std::string_view extension);

// The names of one export's files, in the order given. The first file with a name keeps it; a later
// file with the same name gets the lowest " (n)", n from 2, that gives a name no other file of the
// export has, whether given or made. Names are compared without regard to ASCII case, since a folder on
// a FAT or exFAT disk holds only one of "1M1a.mid" and "1M1A.mid".
std::vector<std::string> distinctFileNames(const std::vector<std::string>& names);

} // namespace tavrine
