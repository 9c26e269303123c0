#pragma once

#include <cstddef>
#include <string>

namespace quill {

// The body received by one transfer: size() bytes followed by one zero byte (not part of the
// body) once anything arrived. Owned by one call and used on its thread only.
class ReceiveBuffer {
public:
    ReceiveBuffer() = default;
    ~ReceiveBuffer();
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    const char* data() const { return memory_; } // null while empty
    std::size_t size() const { return size_; }
    std::string bytes() const { return memory_ ? std::string(memory_, size_) : std::string(); }

    // libcurl's write callback (buffer is a ReceiveBuffer*): appends size × count bytes and
    // returns how many it took; 0 when the buffer cannot grow, which keeps the old bytes and
    // makes libcurl end the transfer with a write error.
    static std::size_t WriteMemoryCallback(void* contents, std::size_t size, std::size_t count, void* buffer);

    // A new block of size bytes when pointer is null, otherwise the block resized to size.
    static void* myrealloc(void* pointer, std::size_t size);

private:
    char* memory_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0; // bytes allocated at memory_
};

} // namespace quill
