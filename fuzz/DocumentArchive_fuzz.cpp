// Feeds arbitrary bytes to the document decoder. Whatever it accepts and the writer agrees to save must
// read back to the same values (no save makes a file that cannot be opened again); whatever it refuses
// must say why. Crashes, hangs and sanitizer reports are failures. The corpus holds hostile documents as
// seeds (build/fuzz/DocumentArchive_seeds fuzz/corpus/DocumentArchive writes them).
//
// Run (clang): cmake --preset fuzz && cmake --build build/fuzz -j4 &&
//   build/fuzz/DocumentArchive_fuzz -max_len=65536 -timeout=10 fuzz/corpus/DocumentArchive

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/ArchiveCodec.h"

namespace {

// A read gives absent live rows or version values; a save writes them as empty lists.
tavrine::ArchiveContents asSaved(tavrine::ArchiveContents c) {
    if (!c.qsEvntsArraysArray)
        c.qsEvntsArraysArray.emplace();
    if (!c.tnVersionEvents)
        c.tnVersionEvents.emplace();
    if (!c.tnVersionInfo)
        c.tnVersionInfo.emplace();
    if (!c.activeTnVersion)
        c.activeTnVersion.emplace();
    if (!c.tnVersionNames)
        c.tnVersionNames.emplace();
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tavrine::ArchiveReadResult first = tavrine::decodeArchive(bytes);
    if (!first.contents) {
        if (first.reason.empty())
            std::abort();
        return 0;
    }
    const tavrine::ArchiveEncodeResult saved = tavrine::encodeDocument(tavrine::sourceOf(*first.contents));
    if (!saved.bytes) {
        if (saved.reason.empty())
            std::abort();
        return 0;
    }
    const tavrine::ArchiveReadResult second = tavrine::decodeArchive(*saved.bytes);
    if (!second.contents || !(*second.contents == asSaved(*first.contents)))
        std::abort();
    return 0;
}
