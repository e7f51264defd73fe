#include "document/SiblingJob.h"

#include <new>
#include <system_error>

namespace tavrine {

bool SiblingJob::start(const KeyedArchiveReader& reader, KeyedArchiveReader::SiblingUse use, Job job) {
    sibling_ = reader.sibling(use);
    if (!sibling_)
        return false;
    job_ = std::move(job);
    try {
        thread_ = std::thread([this] {
            try {
                job_(*sibling_);
            } catch (const std::bad_alloc&) {
                outOfMemory_ = true;
            }
        });
    } catch (const std::system_error&) {
        sibling_.reset();
        return false;
    }
    return true;
}

void SiblingJob::finish() {
    wait();
    if (outOfMemory_) {
        outOfMemory_ = false;
        throw std::bad_alloc();
    }
}

} // namespace tavrine
