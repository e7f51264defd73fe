// Opening hostile and huge documents: each must be opened or refused in time proportional to its
// size, within 100 ms and 100 MB below 1 MB, within 1 s and 200 MB up to the size limit. The 16 MB of
// shared lists are refused within 100 ms and 10 MB above the file itself; the one exception to the
// 200 MB is a main part near the value limit beside damaged stored versions, built once (about 320 MB).
//
//   time      of one read in this process (the benchmark's own timing)
//   peak_MB   the file's bytes plus the most memory a read adds, measured in a child process: its peak
//             resident size is reset when it starts, so the benchmark's own documents do not count
//   child_cpu_ms  processor time of that read in the child (user and system)
//   opened    1 when the document opened, 0 when it was refused

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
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

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Measured {
    double addedMb = -1; // the most memory the read added
    double seconds = -1; // processor time of the read, steadier than wall time on a busy machine
};

Measured measureInChild(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Memory the benchmark freed would be reused without growing the resident size: it goes back to
        // the system first, then the peak starts again from what is resident now.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS");
        const double start = cpuSeconds();
        const ArchiveReadResult r = decodeArchive(bytes);
        const double end = cpuSeconds();
        benchmark::DoNotOptimize(r);
        const Measured m{(statusKb("VmHWM") - before) / 1000.0, end - start};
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
    const Measured m = measureInChild(doc.bytes); // before this process reads it and keeps its memory
    bool opened = false;
    std::string reason;
    for (auto _ : state) {
        ArchiveReadResult r = decodeArchive(doc.bytes);
        opened = r.contents.has_value();
        reason = r.reason;
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_MB"] = static_cast<double>(doc.bytes.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(doc.bytes.size()) / 1e6 + m.addedMb;
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["child_cpu_ms"] = m.seconds * 1000;
    if (opened != doc.opens)
        state.SkipWithError(("opened or refused against expectation: " + reason).c_str());
}

// Names only; the documents are made when the first of these runs.
const char* const Names[] = {
    "many_keys_one_shared_list",   "many_keys_five_shared_lists", "many_keys_20k_rows",
    "cue_list_4500x4500",          "sessions_8x3000x3000",        "versions_8x3000x3000",
    "cue_list_within_value_limit", "cue_list_past_value_limit",   "cue_list_within_allowance",
    "cue_list_past_allowance",     "xml_root_20k_keys",           "xml_flat_list_500kB",
    "4MB_amplified_both_parts",    "4MB_parts_within_sum_past",   "4MB_amplified_versions",
    "4MB_amplified_cue_list",      "4MB_damaged_versions",        "1048640B_amplified",
    "1048512B_amplified",          "16MB_shared_lists",           "16MB_near_limit_damaged_versions",
    "xml_root_1.5M_keys",          "xml_flat_list_63MB",          "xml_750k_task_names",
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
