#pragma once
// Bulk copy of a flat array into a two-dimensional array, row by row.

#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Metrofab {

// A rows x columns array stored row by row.
template <class T>
class Array2D {
public:
    Array2D(size_t rows, size_t columns) : rows_(rows), columns_(columns), data_(rows * columns) {}
    T& operator()(size_t r, size_t c) { return data_.at(r * columns_ + c); }
    const T& operator()(size_t r, size_t c) const { return data_.at(r * columns_ + c); }
    size_t rows() const { return rows_; }
    size_t columns() const { return columns_; }
    size_t size() const { return data_.size(); }
    T* data() { return data_.data(); }

private:
    size_t rows_, columns_;
    std::vector<T> data_;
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
