// Images: one shared object per name, and decoding that yields nothing for non-image bytes.
#include "platform/ui/Image.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

// Makes a small plain picture in memory and returns its bytes in the given format, so the tests
// need no image files. Saving fails if Qt has no writer for the format, which is reported here
// with the format's name.
std::string encoded(const char* format)
{
    QImage image(32, 18, QImage::Format_RGB32);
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
        // The size counts decoded pixels at three bytes or more each: 32 x 18 x 3 is 1728.
        EXPECT_GE(image->byteSize(), 32u * 18u * 3u) << format;
    }
    EXPECT_EQ(Image::imageWithData(std::string("<html>not found</html>")), nullptr);
    EXPECT_EQ(Image::imageWithData(std::string()), nullptr);
    std::string png = encoded("PNG");
    // Twenty bytes cover the 8-byte PNG signature and the header chunk up to the width, so the
    // data starts like a real PNG but ends before the height.
    EXPECT_EQ(Image::imageWithData(png.substr(0, 20)), nullptr); // truncated
}

} // namespace
} // namespace quill
