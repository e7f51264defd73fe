#pragma once
// A document's file on disk. Reading refuses what cannot be a document before loading it and then
// reads exactly the file's bytes, once. Writing goes through the program's atomic writer, so a failed
// save (a full disk, a lost connection) leaves the old file as it was and a killed one leaves no
// temporary file behind. Failures say the system's reason ("No space left on device").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/RegularFileOpen.h"

namespace tavrine {

// The bytes of the file at `path`; nullopt with the reason when it is missing, not a regular file, one
// the system makes as it is read (under /proc or /sys), larger than `maxBytes` or unreadable. The file is
// opened by `opener`.
std::optional<std::string> readDocumentFile(const std::string& path, std::string& bytes, uint64_t maxBytes,
                                            const FileOpener& opener = FileOpener::system());

// Replaces the file at `path` (the file a symbolic link points to, for a link) with `bytes` by the calls
// `calls`; nullopt on success, else the reason.
std::optional<std::string> writeDocumentFile(const std::string& path, std::string_view bytes,
                                             const FileWriteCalls& calls = FileWriteCalls::system());

} // namespace tavrine
