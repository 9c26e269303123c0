#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

// Thumbnails drawn by code: the text in capitals, word-wrapped and centred in white on a
// field of one colour, encoded as PNG. No toolkit involved, so the services draw on any
// thread and without a display. Pure functions; any thread.
class DemoThumbnail {
public:
    DemoThumbnail() = delete;

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    // PNG bytes of a width x height picture; colour is 0xRRGGBB. Characters without a glyph
    // (beyond A-Z, 0-9 and common punctuation) are drawn as spaces.
    static std::string png(std::string_view text, std::uint32_t colour, int width = kWidth, int height = kHeight);
};

} // namespace quill
