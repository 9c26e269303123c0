#include "net/ReceiveBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quill {

ReceiveBuffer::~ReceiveBuffer()
{
    std::free(memory_);
}

void* ReceiveBuffer::myrealloc(void* pointer, std::size_t size)
{
    return pointer ? std::realloc(pointer, size) : std::malloc(size);
}

std::size_t ReceiveBuffer::WriteMemoryCallback(void* contents, std::size_t size, std::size_t count, void* buffer)
{
    auto* self = static_cast<ReceiveBuffer*>(buffer);
    constexpr std::size_t limit = std::numeric_limits<std::size_t>::max();
    // A size that cannot be represented is a block that cannot be had.
    if (count != 0 && size > limit / count)
        return 0;
    const std::size_t n = size * count;
    if (n > limit - 1 - self->size_)
        return 0;
    const std::size_t needed = self->size_ + n + 1;
    if (needed > self->capacity_) {
        // Geometric growth keeps a large body linear in time with any allocator; when the
        // doubled block cannot be had, the exact size is tried before giving up.
        const std::size_t doubled = self->capacity_ > limit / 2 ? needed : std::max(needed, self->capacity_ * 2);
        void* grown = myrealloc(self->memory_, doubled);
        std::size_t capacity = doubled;
        if (!grown && doubled > needed) {
            grown = myrealloc(self->memory_, needed);
            capacity = needed;
        }
        if (!grown)
            return 0;
        self->memory_ = static_cast<char*>(grown);
        self->capacity_ = capacity;
    }
    if (n > 0)
        std::memcpy(self->memory_ + self->size_, contents, n);
    self->size_ += n;
    self->memory_[self->size_] = 0;
    return n;
}

} // namespace quill
