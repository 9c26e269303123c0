/*
 * Feeds an in-memory body to libcurl. The two callbacks turn libcurl's untyped pointer back into
 * the UploadSource that attach registered, and read and seek share one offset into the bytes.
 */
#include "net/UploadSource.h"

#include "platform/foundation/loading/CurlLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quill {
namespace {

std::size_t readCallback(char* destination, std::size_t size, std::size_t count, void* source)
{
    return static_cast<UploadSource*>(source)->read(destination, size * count);
}

int seekCallback(void* source, curl_off_t offset, int origin)
{
    // Only absolute, non-negative offsets are served; CANTSEEK, unlike a hard failure, lets
    // libcurl look for another way to rewind.
    if (origin != SEEK_SET || offset < 0)
        return CURL_SEEKFUNC_CANTSEEK;
    return static_cast<UploadSource*>(source)->seek(static_cast<std::size_t>(offset)) ? CURL_SEEKFUNC_OK
                                                                                       : CURL_SEEKFUNC_CANTSEEK;
}

} // namespace

void UploadSource::attach(void* curlEasyHandle)
{
    CURL* curl = static_cast<CURL*>(curlEasyHandle);
    libcurl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes_.size()));
    libcurl().easy_setopt(curl, CURLOPT_READFUNCTION, readCallback);
    // libcurl keeps this raw pointer, so the object must neither move nor die before the transfer
    // ends.
    libcurl().easy_setopt(curl, CURLOPT_READDATA, this);
    libcurl().easy_setopt(curl, CURLOPT_SEEKFUNCTION, seekCallback);
    libcurl().easy_setopt(curl, CURLOPT_SEEKDATA, this);
}

std::size_t UploadSource::read(char* destination, std::size_t capacity)
{
    // Cannot wrap, since read and seek both keep offset_ <= size: with 10 bytes, offset 8 and
    // capacity 4, this gives 2, then 0.
    const std::size_t n = std::min(capacity, bytes_.size() - offset_);
    if (n > 0)
        std::memcpy(destination, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
}

bool UploadSource::seek(std::size_t position)
{
    if (position > bytes_.size())
        return false;
    offset_ = position;
    return true;
}

} // namespace quill
