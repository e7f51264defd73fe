#include "document/SiblingJob.h"

#include <exception>
#include <new>
#include <system_error>

namespace tavrine {

bool SiblingJob::start(const KeyedArchiveReader& reader, KeyedArchiveReader::SiblingUse use, Job job) {
    sibling_ = reader.sibling(use);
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
    } catch (const std::system_error&) {
        sibling_.reset();
        return false;
    } catch (const std::bad_alloc&) {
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
