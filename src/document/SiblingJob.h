#pragma once
// Work on a sibling of a keyed-archive reader, on a thread of its own, beside what the caller does
// with the reader itself: on a large document with stored versions, decoding them takes about as long
// as the rest of its decode.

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

    // Starts `job` on a sibling of `reader` (its tables are made here, on the caller's thread). False,
    // with nothing started, where no sibling or no thread can be had: the caller then does the work
    // itself.
    bool start(const KeyedArchiveReader& reader, Job job);
    // Waits for a started job; false when it ran out of memory (or failed otherwise) before it ended,
    // so that the caller can do the work again where it takes less.
    bool finish();
    // The sibling the job used; to be looked at once the job is finished.
    KeyedArchiveReader& reader() { return *sibling_; }

private:
    void wait() {
        if (thread_.joinable())
            thread_.join();
    }

    std::unique_ptr<KeyedArchiveReader> sibling_;
    Job job_;
    std::thread thread_;
    bool failed_ = false;
};

} // namespace tavrine
