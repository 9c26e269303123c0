#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// An immutable decoded image (JPEG, PNG, WebP and the other formats Qt reads). Held by
// std::shared_ptr; immutable, so it may be shared between threads once made (decoding with
// imageWithData works on any thread).
class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The application's image of that name: one shared object per name for the life of the
    // process (compare by identity). Built-in drawn images: "noimage" (the thumbnail
    // placeholder), the tab icons "trending", "search", "mostviewed", "favorites", "more" and
    // the back chevron "back", the detail button's circled "i" "info".
    // Other names are looked up among the Qt resources (":/images/NAME.png"). nullptr when
    // there is no such image. Main thread only.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    // The most pixels a picture may claim (4000 x 4000): one whose header claims more is
    // refused before any of it is decoded, so that a small file cannot make a huge image.
    static constexpr std::int64_t kMaxPixels = 4000LL * 4000LL;

    // Decodes bytes at their own size; nullptr when they are not an image or claim more than
    // kMaxPixels.
    static std::shared_ptr<Image> imageWithData(std::string_view bytes);
    static std::shared_ptr<Image> imageWithData(const std::vector<std::uint8_t>& bytes);
    // Decodes bytes for a frame of fill points shown at scale device pixels per point, aspect
    // filled: a picture larger than that is decoded straight to the least size that still
    // fills the frame's pixels (never below it, never enlarged), so the decoded pixels are no
    // more than the frame needs. A frame of no size decodes at the picture's own size.
    // nullptr when the bytes are not an image or claim more than kMaxPixels; for the latter
    // refusal (when given) gets the reason, for a log line ("its header claims 5500 x 5500
    // pixels, more than 4000 x 4000"). Any thread.
    static std::shared_ptr<Image> imageWithData(std::string_view bytes, Size fill, double scale,
                                                std::string* refusal = nullptr);

    // Size in points.
    Size size() const;
    // Memory held by the decoded pixels: the cost to give a cache.
    std::size_t byteSize() const;
    // A template image is drawn as a shape in the colour of its place (tab icons).
    bool isTemplate() const;

    // The decoded image (a const QImage*), for the toolkit's own use.
    const void* nativeImage() const;

private:
    struct Impl;
    explicit Image(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace quill
