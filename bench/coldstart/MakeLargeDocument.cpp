// Writes the benchmarks' large document (300 cues of 100 timing-notes events) to the file named on the
// command line, for the cold-start measurement of a launch that opens it; with --no-versions, without
// the stored versions of every third cue.

#include <cstdio>
#include <string_view>

#include "common/LargeDocument.h"
#include "document/ArchiveCodec.h"
#include "document/DocumentFile.h"

int main(int argc, char** argv) {
    const bool versions = !(argc == 3 && std::string_view(argv[2]) == "--no-versions");
    if (argc != 2 && versions) {
        std::fprintf(stderr, "usage: %s OUTPUT.tavrine [--no-versions]\n", argv[0]);
        return 2;
    }
    const auto bytes = tavrine::encodeArchive(tavrine::sourceOf(tavrine::largeDocument(versions)));
    if (!bytes) {
        std::fprintf(stderr, "the large document could not be encoded\n");
        return 1;
    }
    if (const auto failure = tavrine::writeDocumentFile(argv[1], *bytes)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], failure->c_str());
        return 1;
    }
    return 0;
}
