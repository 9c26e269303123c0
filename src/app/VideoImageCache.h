#pragma once

#include "platform/foundation/Cache.h"
#include "platform/ui/controls/Image.h"

#include <cstddef>
#include <memory>

namespace quill {

// The application's cache of decoded thumbnails (AppDelegate::videoImageCache), keyed by the
// thumbnail's address. It is bounded by decoded size: an image costs Image::byteSize() (also
// when set without a cost), and beyond kCostLimit the least recently used go first. 32 MiB
// keeps about 145 thumbnails of 320x180, some fifteen screens of rows.
class VideoImageCache {
public:
    VideoImageCache() = delete;

    static constexpr std::size_t kCostLimit = std::size_t(32) << 20;

    static std::shared_ptr<Cache<Image>> make()
    {
        auto cache = std::make_shared<Cache<Image>>();
        cache->setCostFunction([](const Image& image) { return image.byteSize(); });
        cache->setTotalCostLimit(kCostLimit);
        return cache;
    }
};

} // namespace quill
