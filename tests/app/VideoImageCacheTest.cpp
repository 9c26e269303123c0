#include "app/VideoImageCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using quill::Image;
using quill::VideoImageCache;

namespace {

// An uncompressed 24-bit BMP of width x height, every pixel of one shade.
std::string bitmap(int width, int height, std::uint8_t shade)
{
    const int row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = static_cast<std::uint32_t>(row * height);
    std::string bytes;
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    bytes += "BM";
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bytes.append(pixels, static_cast<char>(shade));
    return bytes;
}

} // namespace

// Screens put thumbnails in as they come, without a cost: the application's cache still
// stays within its limit by decoded size, keeping the most recent.
TEST(VideoImageCache, StaysWithinItsLimitByDecodedSizeWhenFilledWithoutCosts)
{
    auto cache = VideoImageCache::make();
    auto first = Image::imageWithData(bitmap(320, 180, 10));
    ASSERT_TRUE(first);
    const std::size_t each = first->byteSize();
    ASSERT_GE(each, std::size_t(320 * 180 * 3));
    const int count = static_cast<int>(2 * VideoImageCache::kCostLimit / each);
    for (int i = 0; i < count; ++i)
        cache->setObject(Image::imageWithData(bitmap(320, 180, static_cast<std::uint8_t>(i))),
                         "https://127.0.0.1/vi/" + std::to_string(i) + "/mqdefault.jpg");

    EXPECT_LE(cache->totalCost(), VideoImageCache::kCostLimit);
    EXPECT_EQ(cache->count(), VideoImageCache::kCostLimit / each);
    EXPECT_EQ(cache->totalCost(), cache->count() * each);
    EXPECT_TRUE(cache->objectForKey("https://127.0.0.1/vi/" + std::to_string(count - 1) + "/mqdefault.jpg"));
    EXPECT_FALSE(cache->objectForKey("https://127.0.0.1/vi/0/mqdefault.jpg"));
}
