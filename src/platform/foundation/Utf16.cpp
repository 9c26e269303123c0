#include "platform/foundation/Utf16.h"

namespace quill {
namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed sequence at the start of bytes, or 0 when there is none.
// The bounds of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
std::size_t sequenceLength(std::string_view bytes)
{
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(at(i)))
            return 0;
    return length;
}

} // namespace

std::size_t Utf16::length(std::string_view utf8)
{
    std::size_t units = 0;
    while (!utf8.empty()) {
        std::size_t bytes = sequenceLength(utf8);
        if (bytes == 0) {
            units += 1; // one replacement character for this byte
            bytes = 1;
        } else {
            units += bytes == 4 ? 2 : 1;
        }
        utf8.remove_prefix(bytes);
    }
    return units;
}

} // namespace quill
