#pragma once
// Pictures for tests that load or decode them.

#include <cstdint>
#include <string>

namespace quill::test {

// A PNG whose header claims width x height pixels, followed by image data that does not
// decode: a few dozen bytes that only a reader decoding past the header finds wanting.
inline std::string pngClaiming(std::uint32_t width, std::uint32_t height)
{
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& typeAndData) {
        std::uint32_t crc = 0xFFFFFFFFu; // the CRC-32 the reader checks
        for (unsigned char byte : typeAndData) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return be32(std::uint32_t(typeAndData.size() - 4)) + typeAndData + be32(crc ^ 0xFFFFFFFFu);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8)
        + chunk("IHDR" + be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5))
        + chunk("IDAT" + std::string(16, '\x55')) + chunk("IEND");
}

} // namespace quill::test
