#pragma once
// Work on a sibling of a keyed-archive reader, on a thread of its own, beside what the caller does
// with the reader itself: on a large document, counting what it expands to and decoding its stored
// versions each take about as long as the rest of its decode.

#include <functional>
#include <memory>
#include <thread>

#include "document/KeyedArchive.h"

namespace tavrine {

class SiblingJob {
public:
    using Job = std::function<void(KeyedArchiveReader&)>;

    SiblingJob() = default;
    ~SiblingJob() { wait(); }
    SiblingJob(const SiblingJob&) = delete;
    SiblingJob& operator=(const SiblingJob&) = delete;

    // Starts `job` on a sibling of `reader` made for `use` (its tables are made here, on the caller's
    // thread). False, with nothing started, where no sibling or no thread can be had: the caller then
    // does the work itself.
    bool start(const KeyedArchiveReader& reader, KeyedArchiveReader::SiblingUse use, Job job);
    // Waits for a started job. A job that ran out of memory fails here with std::bad_alloc, as it would
    // have on the caller's thread.
    void finish();

private:
    void wait() {
        if (thread_.joinable())
            thread_.join();
    }

    std::unique_ptr<KeyedArchiveReader> sibling_;
    Job job_;
    std::thread thread_;
    bool outOfMemory_ = false;
};

} // namespace tavrine
