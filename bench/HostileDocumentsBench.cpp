// Opening hostile and huge documents: each must be opened or refused in time proportional to its
// size, within 100 ms and 100 MB below 1 MB, within 1 s and 200 MB up to the size limit.
//
//   time      of one read in this process (the benchmark's own timing)
//   peak_MB   the file's bytes plus the most memory a read adds, measured in a child process: its peak
//             resident size is reset when it starts, so the benchmark's own documents do not count
//   opened    1 when the document opened, 0 when it was refused

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "document/ArchiveCodec.h"
#include "support/HostileDocuments.h"

namespace tavrine {
namespace {

const std::vector<testing::HostileDocument>& table() {
    static const std::vector<testing::HostileDocument> docs = testing::hostileDocuments(true);
    return docs;
}

// kB of a line of /proc/self/status such as "VmHWM:".
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

struct Measured {
    double addedMb = -1; // the most memory the read added
    double seconds = -1;
};

Measured measureInChild(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is resident now
        const long before = statusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const ArchiveReadResult r = decodeArchive(bytes);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r);
        const Measured m{(statusKb("VmHWM") - before) / 1000.0,
                         std::chrono::duration<double>(end - start).count()};
        [[maybe_unused]] const ssize_t n = write(fds[1], &m, sizeof m);
        _exit(0);
    }
    close(fds[1]);
    Measured m;
    if (child < 0 || read(fds[0], &m, sizeof m) != sizeof m)
        m = {};
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return m;
}

void BM_HostileDocument(benchmark::State& state, size_t index) {
    const testing::HostileDocument& doc = table()[index];
    bool opened = false;
    std::string reason;
    for (auto _ : state) {
        ArchiveReadResult r = decodeArchive(doc.bytes);
        opened = r.contents.has_value();
        reason = r.reason;
        benchmark::DoNotOptimize(r);
    }
    const Measured m = measureInChild(doc.bytes);
    state.counters["file_MB"] = static_cast<double>(doc.bytes.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(doc.bytes.size()) / 1e6 + m.addedMb;
    state.counters["opened"] = opened ? 1 : 0;
    if (opened != doc.opens)
        state.SkipWithError(("opened or refused against expectation: " + reason).c_str());
}

// Names only; the documents are made when the first of these runs.
const char* const Names[] = {
    "many_keys_one_shared_list", "many_keys_five_shared_lists", "cue_list_4500x4500",
    "sessions_8x3000x3000",      "versions_8x3000x3000",        "cue_list_within_value_limit",
    "cue_list_past_value_limit", "xml_root_20k_keys",           "xml_flat_list_500kB",
    "xml_root_1.5M_keys",        "xml_flat_list_63MB",          "xml_750k_task_names",
    "binary_1.75M_task_names",
};

const bool registered = [] {
    for (size_t i = 0; i < std::size(Names); ++i)
        benchmark::RegisterBenchmark((std::string("BM_HostileDocument/") + Names[i]).c_str(),
                                     BM_HostileDocument, i)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
    return true;
}();

} // namespace
} // namespace tavrine
