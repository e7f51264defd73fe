#pragma once
// Opening a document file as one step: its bytes are read, handed to a decoder and freed. A file that
// does not become the open document leaves nothing behind: once its bytes and everything the decoder
// built from them are freed, that memory goes back to the system instead of staying with the process.
// Until the bytes are freed it cannot: a refused file of tens of megabytes would keep them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavrine {

// Takes a document file's bytes; true when it took the document they hold.
using DocumentDecoder = std::function<bool(const std::string& bytes)>;

// Reads the file at `path` as readDocumentFile does, with `maxBytes` its limit, and hands its bytes to
// `decode`. Returns the reason when the file could not be read, nullopt once `decode` had its bytes,
// whatever it made of them.
std::optional<std::string> readDocumentInto(const std::string& path, uint64_t maxBytes,
                                            const DocumentDecoder& decode);

} // namespace tavrine
