#pragma once
// GPU buffers of fixed-size elements. Here the contents stay in memory so that tests
// and tools can read what would have been uploaded.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class GraphicsBufferKind { Structured, IndirectArguments };

struct GraphicsBufferError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GraphicsBuffer {
public:
    // Zero elements or a zero stride are refused, as the GPU driver would.
    GraphicsBuffer(int count, int stride, GraphicsBufferKind kind = GraphicsBufferKind::Structured);
    ~GraphicsBuffer();
    GraphicsBuffer(const GraphicsBuffer&) = delete;
    GraphicsBuffer& operator=(const GraphicsBuffer&) = delete;

    int count() const { return count_; }
    int stride() const { return stride_; }
    GraphicsBufferKind kind() const { return kind_; }
    bool IsValid() const { return valid_; }

    // Copies whole elements from the start: the data must be a whole number of elements
    // and must fit.
    template <class T>
    void SetData(const std::vector<T>& data) {
        SetBytes(data.data(), data.size() * sizeof(T));
    }
    template <class T>
    std::vector<T> GetData() const {
        std::vector<T> out(bytes_.size() / sizeof(T));
        if (!out.empty()) std::memcpy(out.data(), bytes_.data(), out.size() * sizeof(T));
        return out;
    }
    const std::vector<std::byte>& bytes() const { return bytes_; }
    int uploadCount() const { return uploads_; }

    void Release();

    // Buffers created and not yet released, process-wide (for leak checks).
    static int LiveCount();

private:
    void SetBytes(const void* data, std::size_t size);
    int count_, stride_;
    GraphicsBufferKind kind_;
    bool valid_ = true;
    int uploads_ = 0;
    std::vector<std::byte> bytes_;
};

}  // namespace engine
