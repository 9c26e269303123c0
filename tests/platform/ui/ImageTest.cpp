// Images: one shared object per name, decoding that yields nothing for non-image bytes,
// decoding at no more than the size shown, and pictures too large to decode.
#include "platform/ui/controls/Image.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace quill {
namespace {

std::string encoded(const char* format, int width = 32, int height = 18)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

TEST(Image, NamedImagesAreOneObjectPerName)
{
    auto a = Image::imageNamed("noimage");
    auto b = Image::imageNamed("noimage");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_GT(a->size().width, 0);
    EXPECT_NE(Image::imageNamed("trending").get(), a.get());
    EXPECT_EQ(Image::imageNamed("no-such-image"), nullptr);
}

TEST(Image, DecodesPngJpegWebpAndRefusesGarbage)
{
    for (const char* format : {"PNG", "JPEG", "WEBP"}) {
        auto image = Image::imageWithData(encoded(format));
        ASSERT_NE(image, nullptr) << format;
        EXPECT_EQ(image->size(), (Size{32, 18})) << format;
        EXPECT_GE(image->byteSize(), 32u * 18u * 3u) << format;
    }
    EXPECT_EQ(Image::imageWithData(std::string("<html>not found</html>")), nullptr);
    EXPECT_EQ(Image::imageWithData(std::string()), nullptr);
    std::string png = encoded("PNG");
    EXPECT_EQ(Image::imageWithData(png.substr(0, 20)), nullptr); // truncated
}

// The picture-format plugins mapped into this process.
std::set<std::string> loadedPicturePlugins()
{
    std::set<std::string> plugins;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (const auto at = line.find("/imageformats/"); at != std::string::npos)
            plugins.insert(line.substr(at));
    return plugins;
}

TEST(Image, APictureOfAKnownFormatIsReadWithoutAskingThePlugins)
{
    // Made without Qt's writers, which load plugins of their own. Its pixels are no PNG data:
    // reading the header is what once loaded every plugin.
    const std::string png = test::pngClaiming(32, 18);
    const auto before = loadedPicturePlugins();
    Image::imageWithData(png);
    EXPECT_EQ(loadedPicturePlugins(), before) << "PNG is read by Qt itself: no plugin needs loading";
}

struct FillCase {
    const char* format;
    int width, height;   // the picture
    Size frame;          // the frame it fills, in points
    double scale;        // device pixels per point
    Size decoded;        // the pixels decoded
};

TEST(Image, DecodesNoLargerThanTheFrameItFillsNeedsAndNeverEnlarges)
{
    const FillCase cases[] = {
        {"JPEG", 320, 180, {128, 72}, 1, {128, 72}},   // the row's thumbnail, same proportions
        {"JPEG", 320, 180, {128, 72}, 2, {256, 144}},  // on a screen of two pixels per point
        {"PNG", 320, 180, {128, 72}, 1, {128, 72}},    // a format decoded whole, then scaled
        {"WEBP", 480, 360, {128, 72}, 1, {128, 96}},   // 4:3 fills a 16:9 frame: the width decides
        {"PNG", 1000, 100, {63, 63}, 1, {630, 63}},    // a banner in a square frame: the height decides
        {"JPEG", 120, 90, {128, 72}, 1, {120, 90}},    // smaller than the frame: as it is
        {"JPEG", 320, 180, {128, 72}, 3, {320, 180}},  // the frame's pixels exceed the picture
        {"PNG", 320, 180, {0, 0}, 1, {320, 180}},      // no frame: its own size
    };
    for (const FillCase& c : cases) {
        auto image = Image::imageWithData(encoded(c.format, c.width, c.height), c.frame, c.scale);
        ASSERT_NE(image, nullptr) << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(image->size(), c.decoded) << c.format << " " << c.width << "x" << c.height << " at " << c.scale;
    }
}

TEST(Image, APictureClaimingMoreThan4000By4000PixelsIsRefusedBeforeDecoding)
{
    for (auto [width, height] : {std::pair{5500u, 5500u}, {16001u, 1000u}, {4001u, 4000u}}) {
        std::string refusal;
        EXPECT_EQ(Image::imageWithData(test::pngClaiming(width, height), Size{128, 72}, 1, &refusal), nullptr);
        EXPECT_EQ(refusal, "its header claims " + std::to_string(width) + " x " + std::to_string(height)
                               + " pixels, more than 4000 x 4000");
        EXPECT_EQ(Image::imageWithData(test::pngClaiming(width, height)), nullptr);
    }
    // At the limit the reader goes on to decode (and here fails, without a refusal), as it
    // does for bytes that are no image.
    for (const std::string& bytes : {test::pngClaiming(4000, 4000), std::string("<html>not found</html>")}) {
        std::string refusal;
        EXPECT_EQ(Image::imageWithData(bytes, Size{128, 72}, 1, &refusal), nullptr);
        EXPECT_EQ(refusal, "");
    }
}

} // namespace
} // namespace quill
