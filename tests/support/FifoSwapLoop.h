#pragma once
// A regular file and a FIFO put in turn at one path, as fast as renames go, while another thread reads
// that path over and over: whatever checks the path before opening it is raced by the swap. A read that
// waits on the FIFO would wait for ever, so when no read has ended for a while the FIFO is opened for
// writing and closed again, as often as needed, which lets a waiting open or read go on (it sees an end
// of file), and the loop says that a read hung.

#include <fcntl.h>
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

namespace tavrine::testing {

struct SwapLoopResult {
    bool hung = false;                   // some read still waited when the bound was reached
    std::map<std::string, int> outcomes; // each read's refusal, or "(read)", counted
};

// Runs `reads` calls of `read` on the path `folder`/"swapped" while that path is a copy of `contents`
// or a FIFO in turn. `read` returns nullopt when it read the file, else its refusal. A read that has not
// ended `bound` after the one before it hung.
inline SwapLoopResult
swapWithFifoWhileReading(const std::filesystem::path& folder, const std::string& contents, int reads,
                         const std::function<std::optional<std::string>(const std::string& path)>& read,
                         std::chrono::seconds bound = std::chrono::seconds(10)) {
    const std::string swapped = (folder / "swapped").string(), good = (folder / "good").string(),
                      fifo = (folder / "fifo").string(), next = (folder / "next").string();
    std::ofstream(good, std::ios::binary) << contents;
    SwapLoopResult result;
    if (::mkfifo(fifo.c_str(), 0600) != 0 || ::link(good.c_str(), swapped.c_str()) != 0) {
        result.outcomes["(the files could not be made)"] = 1;
        return result;
    }
    std::atomic<bool> finished{false}, stop{false};
    std::atomic<int> ended{0};
    std::thread reader([&] {
        for (int i = 0; i < reads && !stop.load(); ++i, ++ended)
            ++result.outcomes[read(swapped).value_or("(read)")];
        finished = true;
    });
    int endedBefore = 0;
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (bool toFifo = true; !finished.load(); toFifo = !toFifo) {
        if (const int now = ended.load(); now != endedBefore && !stop.load()) {
            endedBefore = now;
            deadline = std::chrono::steady_clock::now() + bound;
        }
        if (stop.load() || std::chrono::steady_clock::now() > deadline) {
            result.hung = true;
            stop = true;
            // Lets the waiting read go on; the path may still be the FIFO for the read after it.
            if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0)
                ::close(writer);
            std::this_thread::yield();
            continue;
        }
        // Both names stay: each swap puts a new link to one of them in place.
        ::unlink(next.c_str());
        if (::link(toFifo ? fifo.c_str() : good.c_str(), next.c_str()) == 0)
            std::rename(next.c_str(), swapped.c_str());
    }
    reader.join();
    return result;
}

} // namespace tavrine::testing
