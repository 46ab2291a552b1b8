/*
 * Ties a process-wide count of live buffers to the lifetime of each zero-filled byte store. The
 * constructor checks the sizes, allocates and then counts; Release frees the storage and uncounts,
 * and the destructor goes through it too.
 */
#include "platform/render/GraphicsBuffer.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_live{0};
}

GraphicsBuffer::GraphicsBuffer(int count, int stride, GraphicsBufferKind kind)
    : count_(count), stride_(stride), kind_(kind) {
    if (count <= 0) throw GraphicsBufferError("GraphicsBuffer - element count must be at least 1, got " + std::to_string(count));
    if (stride <= 0 || stride > 2048 || stride % 4 != 0)
        throw GraphicsBufferError("GraphicsBuffer - stride must be a positive multiple of 4 up to 2048, got " +
                                  std::to_string(stride));
    bytes_.assign(std::size_t(count) * std::size_t(stride), std::byte{0});
    // Counted last: if a check or the allocation throws, no destructor runs to take the count
    // back.
    ++g_live;
}

GraphicsBuffer::~GraphicsBuffer() { Release(); }

void GraphicsBuffer::Release() {
    // An explicit Release followed by the destructor must lower the count only once.
    if (!valid_) return;
    valid_ = false;
    bytes_.clear();
    bytes_.shrink_to_fit();
    --g_live;
}

void GraphicsBuffer::SetBytes(const void* data, std::size_t size) {
    if (!valid_) throw GraphicsBufferError("GraphicsBuffer - buffer was released");
    // With stride 12, 30 bytes are refused, while 24 bytes overwrite two elements and leave the
    // rest unchanged.
    if (size % std::size_t(stride_) != 0)
        throw GraphicsBufferError("GraphicsBuffer - data is not a whole number of elements");
    if (size > std::size_t(count_) * std::size_t(stride_))
        throw GraphicsBufferError("GraphicsBuffer - data does not fit in the buffer");
    if (size) std::memcpy(bytes_.data(), data, size);
    ++uploads_;
}

int GraphicsBuffer::LiveCount() { return g_live.load(); }

}  // namespace engine
