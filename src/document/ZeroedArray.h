#pragma once
// A fixed array of all-zero elements for the per-object tables of a read. A 60 MB file has millions
// of objects, and a std::vector writes zeros over memory the system has just handed out zeroed: a
// large table is mapped from the system instead, its pages made only when they are first touched. A
// table of a few megabytes comes from calloc: it lies in the heap beside the rest of the read, and is
// not unmapped on its own when the read ends, which would interrupt every other core the program runs
// on.

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace tavrine {

template <class T> class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are made by zeroing their bytes");

public:
    ZeroedArray() = default;
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ~ZeroedArray() { release(); }

    // `n` elements, each all zero bytes; false when the memory cannot be had.
    bool assign(size_t n) {
        release();
        if (n == 0)
            return true;
        if (n > SIZE_MAX / sizeof(T))
            return false;
        const size_t bytes = n * sizeof(T);
        void* p = nullptr;
        if (bytes >= MappedFrom) {
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return false;
            mapped_ = true;
        } else {
            p = std::calloc(n, sizeof(T));
            if (!p)
                return false;
        }
        data_ = static_cast<T*>(p);
        size_ = n;
        return true;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    static constexpr size_t MappedFrom = size_t{8} << 20;

    void release() {
        if (data_ && mapped_)
            munmap(data_, size_ * sizeof(T));
        else
            std::free(data_);
        data_ = nullptr;
        size_ = 0;
        mapped_ = false;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
};

} // namespace tavrine
