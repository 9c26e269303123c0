#include "demo/DemoCatalogue.h"
#include "platform/foundation/TemporaryDirectory.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quill::test {
namespace {

#ifdef QUILL_BINARY
// Pixels of a region within a small distance of a colour (0xRRGGBB).
int pixelsOf(const QImage& image, const QRect& region, std::uint32_t colour)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom() && y < image.height(); ++y)
        for (int x = region.left(); x <= region.right() && x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - int(colour >> 16 & 0xFF)) <= 6 && std::abs(qGreen(p) - int(colour >> 8 & 0xFF)) <= 6
                && std::abs(qBlue(p) - int(colour & 0xFF)) <= 6;
        }
    return count;
}

// quill --demo draws the Trending tab from its in-process services, thumbnails included:
// each of the first rows shows the field colour of its video's drawn thumbnail.
TEST(DemoScreenshot, TrendingRowsShowTheirDrawnThumbnails)
{
    TemporaryDirectory folder;
    const std::string file = folder.filePath("trending.png");
    QProcess quill;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CACHE_HOME", QString::fromStdString(folder.path())); // nothing read or made elsewhere
    quill.setProcessEnvironment(environment);
    quill.start(QUILL_BINARY, {"--demo", "--idiom", "phone", "--tab", "0", "--screenshot", QString::fromStdString(file)});
    ASSERT_TRUE(quill.waitForFinished(60000)) << "quill did not finish";
    ASSERT_EQ(quill.exitCode(), 0) << quill.readAllStandardError().toStdString();

    QImage picture(QString::fromStdString(file));
    ASSERT_FALSE(picture.isNull());
    const auto trending = DemoCatalogue::trending();
    ASSERT_GE(trending.size(), 3u);
    // Rows of 90 points below the navigation bar; the thumbnail is on the left.
    const double scale = picture.width() / 390.0;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(trending[std::size_t(row)]->title);
        const QRect left(0, int((44 + 90 * row) * scale), int(160 * scale), int(90 * scale));
        EXPECT_GT(pixelsOf(picture, left, DemoCatalogue::thumbnailColour(*trending[std::size_t(row)])), int(2000 * scale * scale));
    }
}
#endif

} // namespace
} // namespace quill::test
