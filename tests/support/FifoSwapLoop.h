#pragma once
// A regular file swapped for a FIFO at the one moment a check of its path misses: after the reader looked
// at the path and before it opened it. The swap is made from inside the reader's open (the loop gives the
// reader a FileOpener of RegularFileOpen.h that swaps, then opens), so every read it is meant for meets
// it, and the loop counts the reads that did. A read that waits on the FIFO would wait for ever: when a read
// has not ended within a bound, the FIFO is opened for writing and closed again, as often as needed, which
// lets the waiting open go on, and the loop says that a read hung.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/RegularFileOpen.h"

namespace tavrine::testing {

struct SwapLoopResult {
    bool hung = false;                          // some read still waited when the bound was reached
    int swapped = 0;                            // reads that found the FIFO at their opening
    std::map<std::string, int> swappedOutcomes; // their refusals, or "(read)", counted
    std::map<std::string, int> outcomes;        // the same, of the reads that found the file
};

// Opens as the system does; when armed, first puts another file in the place of what it opens.
class SwappingOpener : public FileOpener {
public:
    SwappingOpener(std::atomic<bool>& armed, std::atomic<bool>& met, std::function<bool()> swap)
        : armed_(armed), met_(met), swap_(std::move(swap)) {}
    int open(const char* path, int flags) const override {
        if (armed_.exchange(false))
            met_ = swap_();
        return FileOpener::open(path, flags);
    }

private:
    std::atomic<bool>& armed_;
    std::atomic<bool>& met_;
    std::function<bool()> swap_;
};

// What a read of the loop is given: the path, and the opener it opens the path with.
using SwapLoopRead = std::function<std::optional<std::string>(const std::string& path, const FileOpener&)>;

// Runs `reads` calls of `read` on the path `folder`/"swapped", a copy of `contents` when each read starts.
// In every other read, the path becomes a FIFO when the read opens it with the opener it is given. `read`
// returns nullopt when it read the file, else its refusal. A read that has not ended `bound` after the
// one before it hung.
inline SwapLoopResult swapForFifoAtOpening(const std::filesystem::path& folder, const std::string& contents,
                                           int reads, const SwapLoopRead& read,
                                           std::chrono::seconds bound = std::chrono::seconds(10)) {
    const std::string swapped = (folder / "swapped").string(), good = (folder / "good").string(),
                      fifo = (folder / "fifo").string(), next = (folder / "next").string();
    std::ofstream(good, std::ios::binary) << contents;
    SwapLoopResult result;
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        result.outcomes["(the FIFO could not be made)"] = 1;
        return result;
    }
    // Both names stay: each swap puts a new link to one of them in place.
    const auto putInPlace = [&](const std::string& file) {
        ::unlink(next.c_str());
        return ::link(file.c_str(), next.c_str()) == 0 && std::rename(next.c_str(), swapped.c_str()) == 0;
    };
    std::atomic<bool> armed{false}, met{false}, finished{false}, stop{false};
    std::atomic<int> ended{0};
    const SwappingOpener opener(armed, met, [&] { return putInPlace(fifo); });
    std::thread reader([&] {
        for (int i = 0; i < reads && !stop.load(); ++i, ++ended) {
            if (!putInPlace(good)) {
                ++result.outcomes["(the file could not be put in place)"];
                continue;
            }
            met = false;
            armed = i % 2 == 0;
            const std::string outcome = read(swapped, opener).value_or("(read)");
            armed = false;
            if (met.load())
                ++result.swapped, ++result.swappedOutcomes[outcome];
            else
                ++result.outcomes[outcome];
        }
        finished = true;
    });
    int endedBefore = 0;
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!finished.load()) {
        if (const int now = ended.load(); now != endedBefore && !stop.load()) {
            endedBefore = now;
            deadline = std::chrono::steady_clock::now() + bound;
        }
        if (stop.load() || std::chrono::steady_clock::now() > deadline) {
            result.hung = true;
            stop = true;
            // Lets the waiting open go on.
            if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0)
                ::close(writer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    return result;
}

} // namespace tavrine::testing
