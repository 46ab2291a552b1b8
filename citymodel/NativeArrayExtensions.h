#pragma once
// Bulk copy of a flat array into a two-dimensional array, row by row.

#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Metrofab {

// A two-dimensional array stored row by row: element (i, j) of a length0 x length1 array is
// at i * length1 + j. Element access is bounds-checked.
template <class T>
class Array2D {
public:
    Array2D(size_t length0, size_t length1)
        : length0_(length0), length1_(length1), data_(new T[length0 * length1]()) {}
    T& operator()(size_t i, size_t j) { return data_[Offset(i, j)]; }
    const T& operator()(size_t i, size_t j) const { return data_[Offset(i, j)]; }
    size_t GetLength(int dimension) const { return dimension == 0 ? length0_ : length1_; }
    size_t rows() const { return length0_; }
    size_t columns() const { return length1_; }
    size_t size() const { return length0_ * length1_; }
    T* data() { return data_.get(); }

private:
    size_t Offset(size_t i, size_t j) const {
        if (i >= length0_ || j >= length1_) throw std::out_of_range("Array2D - index outside the array");
        return i * length1_ + j;
    }
    size_t length0_, length1_;
    std::unique_ptr<T[]> data_;
};

struct NativeArrayExtensions {
    // Copies every element of source into destination from its first element on. A destination
    // with fewer elements than the source (an empty one included) is refused.
    template <class T>
    static void CopyToFast(std::span<const T> source, Array2D<T>& destination) {
        static_assert(std::is_trivially_copyable_v<T>, "CopyToFast copies plain values only");
        if (destination.size() == 0) throw std::out_of_range("CopyToFast - the destination array is empty");
        if (destination.size() < source.size())
            throw std::out_of_range("CopyToFast - the destination array is smaller than the source");
        if (!source.empty()) std::memcpy(destination.data(), source.data(), source.size() * sizeof(T));
    }
};

}  // namespace Metrofab
