#include "document/DocumentRead.h"

#include "document/DocumentFile.h"
#include "platform/FreeMemory.h"

namespace tavrine {

std::optional<std::string> readDocumentInto(const std::string& path, uint64_t maxBytes,
                                            const DocumentDecoder& decode) {
    std::optional<std::string> failure;
    bool taken = false;
    bool read = false;
    {
        std::string bytes;
        failure = readDocumentFile(path, bytes, maxBytes);
        read = bytes.capacity() > std::string().capacity();
        if (!failure)
            taken = decode(bytes);
    }
    // A document that was taken keeps what it built, and the memory freed on the way is what the next
    // edits and windows use: it is given back only after a refusal, when nothing will use it soon, and
    // only when the read took memory at all (a file refused by its kind or size took none).
    if (!taken && read)
        giveFreeMemoryBack();
    return failure;
}

} // namespace tavrine
