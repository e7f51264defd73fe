#include "document/SiblingJob.h"

#include <exception>

namespace tavrine {

bool SiblingJob::start(const KeyedArchiveReader& reader, Job job) {
    sibling_ = reader.sibling();
    if (!sibling_)
        return false;
    try {
        job_ = std::move(job);
        thread_ = std::thread([this] {
            try {
                job_(*sibling_);
            } catch (const std::exception&) {
                failed_ = true; // out of memory, in practice: the caller reads on one thread instead
            }
        });
    } catch (const std::exception&) { // no thread to be had, or no memory for it
        sibling_.reset();
        return false;
    }
    return true;
}

bool SiblingJob::finish() {
    wait();
    return sibling_ && !failed_;
}

} // namespace tavrine
