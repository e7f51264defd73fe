// Writing and reading a large document: 300 cues of 100 timing-notes events, stored versions on every
// third cue, a team with tasks and eight instruments in four sessions. Beside them, libplist alone
// parsing and writing the same property list: the floor the archive layer is measured against.

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <map>

#include "common/LargeDocument.h"
#include "document/ArchiveCodec.h"
#include "document/ArraysToSaveLoad.h"

namespace tavrine {
namespace {

const ArchiveContents& document() {
    static const ArchiveContents c = largeDocument();
    return c;
}

const std::string& documentBytes() {
    static const std::string bytes = *encodeArchive(sourceOf(document()));
    return bytes;
}

// Builds the document and its file before any timing starts.
const bool prepared = !documentBytes().empty();

void BM_ArchiveWrite(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeArchive(sourceOf(document())));
    state.counters["file_bytes"] = static_cast<double>(documentBytes().size());
}

void BM_ArchiveRead(benchmark::State& state) {
    for (auto _ : state) {
        ArchiveReadResult r = decodeArchive(documentBytes());
        if (!r.contents)
            state.SkipWithError(r.reason.c_str());
        benchmark::DoNotOptimize(r);
    }
}

void BM_ModelsSave(benchmark::State& state) {
    aTSL.apply(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(aTSL.encode());
}

void BM_ModelsOpen(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(aTSL.read(documentBytes()));
}

void BM_LibplistParse(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    for (auto _ : state) {
        plist_t p = nullptr;
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &p);
        benchmark::DoNotOptimize(p);
        plist_free(p);
    }
}

void BM_LibplistWrite(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    plist_t p = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &p);
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_bin(p, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_bin_free(out);
    }
    plist_free(p);
}

// The same document at 1, 2 and 4 times its cues (about 5, 11 and 22 MB, all within the limits): a read
// that costs time in proportion to the file takes twice as long at each step, as libplist's parse of the
// same files does.
const std::string& scaledBytes(int64_t scale) {
    static std::map<int64_t, std::string> files;
    std::string& bytes = files[scale];
    if (bytes.empty())
        bytes = *encodeArchive(sourceOf(largeDocument(true, static_cast<int>(300 * scale))));
    return bytes;
}

void BM_ArchiveReadGrowth(benchmark::State& state) {
    const std::string& bytes = scaledBytes(state.range(0));
    for (auto _ : state) {
        ArchiveReadResult r = decodeArchive(bytes);
        if (!r.contents)
            state.SkipWithError(r.reason.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_LibplistParseGrowth(benchmark::State& state) {
    const std::string& bytes = scaledBytes(state.range(0));
    for (auto _ : state) {
        plist_t p = nullptr;
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &p);
        benchmark::DoNotOptimize(p);
        plist_free(p);
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveReadGrowth)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistParseGrowth)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavrine
