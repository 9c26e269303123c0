#include "demo/DemoCatalogue.h"
#include "platform/foundation/files/TemporaryDirectory.h"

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

// Runs quill with args and --screenshot into folder; the picture, or a null image (with the
// failure recorded) when quill did not draw one. Its cache is cache (nothing read or made
// elsewhere): folder itself unless told otherwise.
QImage drawWith(const TemporaryDirectory& folder, const QStringList& args, int expectedExit = 0,
                const std::string& cache = {})
{
    const std::string file = folder.filePath("picture.png");
    QProcess quill;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CACHE_HOME", QString::fromStdString(cache.empty() ? folder.path() : cache));
    environment.insert("QUILL_MPV_OPTIONS", "ao=null");
    quill.setProcessEnvironment(environment);
    quill.start(QUILL_BINARY, args + QStringList{"--screenshot", QString::fromStdString(file)});
    EXPECT_TRUE(quill.waitForFinished(120000)) << "quill did not finish";
    EXPECT_EQ(quill.exitCode(), expectedExit) << quill.readAllStandardError().toStdString();
    return QImage(QString::fromStdString(file));
}

// Pixels of a region that are not the list's white background.
int inkIn(const QImage& image, const QRect& region)
{
    return region.width() * region.height() - pixelsOf(image, region, 0xFFFFFF);
}

// --signed-in starts the demo with tokens its services accept: the More tab's Subscriptions
// lists the channels (their pictures down the left); signed out it is an empty list.
TEST(DemoScreenshot, SignedInDemoListsSubscriptions)
{
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        TemporaryDirectory folder;
        QStringList args{"--demo", "--idiom", "phone", "--tab", "4", "--select", "0"};
        if (signedIn)
            args << "--signed-in";
        QImage picture = drawWith(folder, args);
        ASSERT_FALSE(picture.isNull());
        const double scale = picture.width() / 390.0;
        // The first rows' pictures: 64 points wide at the left, below the 44-point bar.
        const QRect pictures(int(12 * scale), int(52 * scale), int(60 * scale), int(300 * scale));
        if (signedIn)
            EXPECT_GT(inkIn(picture, pictures), pictures.width() * pictures.height() / 3);
        else
            EXPECT_LT(inkIn(picture, pictures), pictures.width() * pictures.height() / 50);
    }
}

// The demo starts with a short watch history and two followed channels: More's History
// and Following rows show them (thumbnails and avatars down the left) without an account.
TEST(DemoScreenshot, TheDemoLibraryFillsHistoryAndFollowing)
{
    for (const char* row : {"1", "2"}) {
        SCOPED_TRACE(std::string("More row ") + row);
        TemporaryDirectory folder;
        QImage picture = drawWith(folder, {"--demo", "--idiom", "phone", "--tab", "4", "--select", row});
        ASSERT_FALSE(picture.isNull());
        const double scale = picture.width() / 390.0;
        // Below the bar and the screen's first strip ("Latest", "Clear History"): the
        // pictures of the first two rows.
        const QRect pictures(int(14 * scale), int(104 * scale), int(56 * scale), int(56 * scale));
        EXPECT_GT(inkIn(picture, pictures), pictures.width() * pictures.height() / 2);
    }
}

// --play draws the player once the clip's first frame is on screen: the sample clip's
// coloured bars fill the middle of the picture (the player is black elsewhere). The clips
// are made by ffmpeg into the build tree's test cache the first time and kept there.
TEST(DemoScreenshot, PlayingVideoShowsItsFirstFrame)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no ffmpeg: the demo has no clips to play";
    TemporaryDirectory folder;
    const std::string id = DemoCatalogue::trending().front()->id;
    QImage picture = drawWith(folder, {"--demo", "--idiom", "phone", "--play", QString::fromStdString(id)}, 0,
                              QUILL_TEST_CACHE_DIR);
    ASSERT_FALSE(picture.isNull());
    int coloured = 0;
    const int y = picture.height() / 2;
    for (int x = 0; x < picture.width(); ++x) {
        QColor c = picture.pixelColor(x, y);
        coloured += c.saturation() > 128 && c.value() > 128;
    }
    EXPECT_GT(coloured, picture.width() / 2);
}
#endif

} // namespace
} // namespace quill::test
