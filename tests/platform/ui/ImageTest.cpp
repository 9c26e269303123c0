// Images: one shared object per name, decoding that yields nothing for non-image bytes,
// decoding at no more than the size shown, and pictures too large to decode. Image views:
// where the picture goes and how its corners are cut.
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Window.h"
#include "support/TestPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quill {
namespace {

std::string encoded(const char* format, int width = 32, int height = 18, QColor colour = QColor(200, 40, 40))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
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

// What the view shows, as drawn.
QImage drawn(ImageView& view)
{
    QApplication::processEvents();
    QWidget* widget = Native::widget(view);
    if (!widget)
        return {};
    // Alone, on nothing: what the view leaves out stays transparent.
    QImage picture(widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture.convertToFormat(QImage::Format_ARGB32);
}

// What an image view of the given frame shows of a solid red picture.
QImage drawnView(Size frame, int pictureWidth, int pictureHeight, ImageView::ContentMode mode, double radius)
{
    auto window = make<Window>(Size{200, 200});
    auto view = make<ImageView>(Rect{{10, 10}, frame});
    view->setImage(Image::imageWithData(encoded("PNG", pictureWidth, pictureHeight)));
    view->setContentMode(mode);
    view->setCornerRadius(radius);
    window->addSubview(view);
    window->makeKeyAndVisible();
    return drawn(*view);
}

TEST(ImageView, PlacesThePictureByItsContentMode)
{
    const QRgb red = qRgb(200, 40, 40);
    // A 2:1 picture in a square: fitted, it fills the middle half; filled, all of it.
    const QImage fit = drawnView({40, 40}, 40, 20, ImageView::ContentMode::AspectFit, 0);
    ASSERT_EQ(fit.size(), QSize(40, 40));
    EXPECT_EQ(qAlpha(fit.pixel(20, 5)), 0);
    EXPECT_EQ(fit.pixel(20, 10), red);
    EXPECT_EQ(fit.pixel(0, 29), red);
    EXPECT_EQ(qAlpha(fit.pixel(20, 34)), 0);
    const QImage fill = drawnView({40, 40}, 40, 20, ImageView::ContentMode::AspectFill, 0);
    EXPECT_EQ(fill.pixel(0, 0), red);
    EXPECT_EQ(fill.pixel(39, 39), red);
}

// Each corner loses what lies outside its arc, with an edge a pixel wide; the straight edges
// and the inside keep the picture as it is.
TEST(ImageView, RoundedCornersCutTheArcsOutOfThePicture)
{
    const QRgb red = qRgb(200, 40, 40);
    constexpr double kRadius = 10;
    for (const Size frame : {Size{40, 30}, Size{30, 30}}) {
        const double radius = std::min(kRadius, frame.height / 2);
        const QImage shown = drawnView(frame, int(frame.width), int(frame.height), ImageView::ContentMode::ScaleToFill, radius);
        ASSERT_EQ(shown.size(), QSize(int(frame.width), int(frame.height)));
        const int w = shown.width(), h = shown.height();
        EXPECT_EQ(shown.pixel(w / 2, h / 2), red);
        EXPECT_EQ(shown.pixel(w / 2, 0), red);
        EXPECT_EQ(shown.pixel(0, h / 2), red);
        const int side = int(radius);
        for (const auto& [x0, y0] : {std::pair{0, 0}, {w - side, 0}, {0, h - side}, {w - side, h - side}}) {
            double covered = 0;
            for (int y = y0; y < y0 + side; ++y)
                for (int x = x0; x < x0 + side; ++x)
                    covered += qAlpha(shown.pixel(x, y)) / 255.0;
            // A quarter disc of the radius.
            EXPECT_NEAR(covered, M_PI * radius * radius / 4, 1.5) << "corner at " << x0 << "," << y0;
        }
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(shown.pixel(w - 1, h - 1)), 0);
    }
}

// The views share the pictures they make. With pictures shown by several views among more
// distinct ones than the sharing keeps, every new view still shows its own image.
TEST(ImageView, ViewsSharingPicturesEachShowTheirOwnImage)
{
    auto window = make<Window>(Size{400, 400});
    window->makeKeyAndVisible();
    std::vector<std::pair<std::shared_ptr<Image>, QColor>> images;
    for (int i = 0; i < 9; ++i) {
        const QColor colour(25 * i, 220 - 20 * i, 60 + 15 * i);
        images.emplace_back(Image::imageWithData(encoded("PNG", 16, 9, colour)), colour);
    }
    // Each round: the three first images, each in a new view twice, between the others once.
    std::vector<std::shared_ptr<ImageView>> views;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 9; ++i)
            for (int times = 0; times < (i < 3 ? 2 : 1); ++times) {
                auto view = make<ImageView>(Rect{{double(views.size() % 10) * 40, double(views.size() / 10) * 30}, {32, 18}});
                view->setImage(images[std::size_t(i)].first);
                view->setCornerRadius(4);
                window->addSubview(view);
                views.push_back(view);
                EXPECT_EQ(QColor(drawn(*view).pixel(16, 9)), images[std::size_t(i)].second)
                    << "round " << round << ", image " << i;
            }
}

} // namespace
} // namespace quill
