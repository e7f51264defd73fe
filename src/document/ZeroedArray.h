#pragma once
// A fixed array of all-zero elements for the per-object tables of a read. A 60 MB file has millions
// of objects, and a std::vector writes zeros over memory the system has just handed out zeroed: the
// table comes from calloc, which knows when its memory is zeroed already (a large block is mapped
// fresh, its pages made only when first touched), and otherwise lies in the heap beside the rest of
// the read, where a launch has made room for it.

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
    ~ZeroedArray() { std::free(data_); }

    // `n` elements, each all zero bytes; false when the memory cannot be had.
    bool assign(size_t n) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        if (n == 0)
            return true;
        data_ = static_cast<T*>(std::calloc(n, sizeof(T))); // calloc refuses a size that overflows
        if (!data_)
            return false;
        size_ = n;
        return true;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace tavrine
