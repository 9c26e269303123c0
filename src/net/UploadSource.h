#pragma once

#include <cstddef>
#include <string_view>

namespace quill {

// The body of an upload, read by libcurl straight from memory (nothing is written to disk).
// The bytes belong to the caller and must outlive the transfer. One transfer's thread only.
class UploadSource {
public:
    explicit UploadSource(std::string_view bytes) : bytes_(bytes) {}

    // Sets the upload size and the read and seek callbacks on a libcurl easy handle (a CURL*).
    void attach(void* curlEasyHandle);

    // Copies up to capacity bytes from the current position; 0 at the end.
    std::size_t read(char* destination, std::size_t capacity);
    // Moves to an absolute position (libcurl rewinds an upload it must send again, after a
    // redirect that keeps the method); false when it lies beyond the end.
    bool seek(std::size_t position);

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

} // namespace quill
