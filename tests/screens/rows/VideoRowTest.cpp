// VideoRow in a live table against a loopback server: the loading state, the thumbnail fetch
// and its drop rules, the cache, address resolution and records of the wrong shape.
#include "app/AppDelegate.h"
#include "app/VideoImageCache.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/application/Window.h"
#include "screens/rows/RowHost.h"
#include "support/FakeServer.h"
#include "support/LogCapture.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>

namespace quill::test {
namespace {

// A small PNG thumbnail of one shade.
std::string png(int shade)
{
    // The shade is the red part of the colour and must lie between 0 and 255. Different shades
    // give different images, so thumbnails can be told apart.
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(QColor(shade, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

JsonValue parse(const std::string& text)
{
    auto value = Json::parseValue(text);
    // Throwing ends the test with the offending text, so a slip in a test's own JSON is not
    // mistaken for a record of the wrong shape.
    if (!value)
        throw std::runtime_error("bad test JSON: " + text);
    return *value;
}

// An Invidious record whose fourth thumbnail entry has the address.
JsonValue invidious(const std::string& title, const std::string& author, int length, long views,
                    const std::string& thumbnail)
{
    // The values are pasted in without escaping, so they must not contain quotes or backslashes.
    // The first three entries are no loadable addresses; a row that picked one of them would never
    // get its image.
    return parse(R"({"title":")" + title + R"(","author":")" + author + R"(","lengthSeconds":)"
                 + std::to_string(length) + R"(,"viewCount":)" + std::to_string(views)
                 + R"(,"videoThumbnails":[{"url":"a"},{"url":"b"},{"url":"c"},{"url":")" + thumbnail + R"("}]})");
}

// Holds a server answer back until the test opens it (or 10 s passed).
class Gate {
public:
    // Opens for good: nothing sets the flag back, so later waiters pass at once and a second call,
    // such as the one in TearDown(), does no harm.
    void open()
    {
        // Setting the flag under the lock keeps a waiter from missing the signal between its check
        // and its sleep. More than one server thread may be waiting, hence notify_all().
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers a gate opened before the wait began as well as wake-ups without a
        // signal. The result is ignored: after the time limit the answer goes out anyway, so a
        // stuck test ends instead of hanging.
        opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Runs a RowHost table against a fake server. A test sets up the server's paths and host->records,
// then calls show(), which makes the visible rows start their fetches. waitForFetches() tells when
// these are over, so that checks for something that must not happen are made late enough.
class VideoRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        View::setAnimationsEnabled(false);
        delegate_ = std::make_unique<AppDelegate>();
        // A new cache for each test, so that a thumbnail left by one cannot answer another.
        delegate_->setVideoImageCache(VideoImageCache::make());
        Application::sharedApplication().setDelegate(delegate_.get());
        host = make<RowHost>();
        host->source = {Backend::Invidious, 3, server.baseUrl()};
        host->fetchOwner = make<ViewController>();
    }

    void TearDown() override
    {
        // Comes first because a failed assertion may have left the test with the gate still shut;
        // the fetches waited for below would then hang until the gate's time limit.
        gate.open();
        EXPECT_TRUE(waitForFetches());
        // The window goes before the host it shows, and queued work runs while the delegate is
        // still set. The application must forget the delegate before the fixture's members are
        // destroyed, or it would keep a dangling pointer.
        window.reset();
        host.reset();
        RunLoop::drain();
        Application::sharedApplication().setDelegate(nullptr);
        View::setAnimationsEnabled(true);
    }

    // Puts the host in a window of that many rows' height and lays the table out.
    void show(int visibleRows = 5)
    {
        // Rows get a cell when they come into sight, so this height decides how many records start
        // a fetch.
        window = make<Window>(Size{390, FeaturedTableViewCell::kRowHeight * visibleRows});
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        // Lays out now, so the rows exist and their fetches have been started when show() returns.
        table().layoutIfNeeded();
    }

    TableView& table() { return *host->tableView(); }

    std::shared_ptr<FeaturedTableViewCell> row(int index)
    {
        // The braces give the section first and then the row. The result is null for a row that is
        // out of sight.
        return std::dynamic_pointer_cast<FeaturedTableViewCell>(table().cellForRowAtIndexPath({0, index}));
    }

    Cache<Image>& cache() { return *delegate_->videoImageCache(); }

    // Waits until every fetch started so far has ended (and released what it held).
    bool waitForFetches()
    {
        // Watches the current owner weakly and then replaces it, which drops the test's own hold
        // on it. The running fetches are its last holders, so it expires when the final one ends,
        // or at once if there are none. Fetches started later hold the new owner and are not
        // waited for. False means that the wait ran out of time.
        std::weak_ptr<ViewController> owner = host->fetchOwner;
        host->fetchOwner = make<ViewController>();
        return RunLoop::runUntil([&] { return owner.expired(); });
    }

    void serveThumbnail(const std::string& path, int shade = 100)
    {
        server.respond(path, FakeResponse::ok(png(shade), "image/png"));
    }
    void serveThumbnailAfterGate(const std::string& path)
    {
        // The handler blocks a server thread and not the test's run loop, so the test can look at
        // the loading row while the answer is held back.
        server.respondWith(path, [this](const RecordedRequest&) {
            gate.wait();
            return FakeResponse::ok(png(30), "image/png");
        });
    }

    // Comparing with this compares pointers, which relies on imageNamed() giving the same object
    // for the same name.
    static std::shared_ptr<Image> placeholder() { return Image::imageNamed("noimage"); }

    // This is the look during a fetch and also the lasting look of a row whose thumbnail never
    // comes, so tests use it after waitForFetches() too.
    static void expectLoading(FeaturedTableViewCell& cell, int index)
    {
        EXPECT_EQ(cell.videoImage().image(), placeholder()) << "row " << index;
        EXPECT_TRUE(cell.loadingIndicator().isAnimating()) << "row " << index;
        EXPECT_FALSE(cell.loadingIndicator().isHidden()) << "row " << index;
        EXPECT_FALSE(cell.detailButton().isEnabled()) << "row " << index;
    }

    Gate gate; // outlives the server, whose threads may wait on it
    FakeServer server;
    LogCapture log;
    std::unique_ptr<AppDelegate> delegate_;
    std::shared_ptr<RowHost> host;
    std::shared_ptr<Window> window;
};

TEST_F(VideoRowTest, LoadingRowShowsItsRecordOverThePlaceholder)
{
    serveThumbnailAfterGate("/vi/a/mq.jpg");
    serveThumbnailAfterGate("/vi/b/mq.jpg");
    host->records = {invidious("Cats at play", "Ann", 65, 1234, server.url("/vi/a/mq.jpg")),
                     invidious("Second", "Bo", 3725, 1234567, server.url("/vi/b/mq.jpg"))};
    // Both answers are held at the gate, so the loading state cannot end while it is being
    // checked.
    show();

    for (int index : {0, 1}) {
        auto cell = row(index);
        ASSERT_TRUE(cell);
        expectLoading(*cell, index);
        EXPECT_EQ(cell->detailButton().tag(), index);
        EXPECT_EQ(cell->detailButton().accessibilityLabel(), "Details");
        // The creator sits beside the duration, whatever the row's content.
        const Rect duration = cell->durationLabel().frame();
        const Rect creator = cell->creatorLabel().frame();
        EXPECT_DOUBLE_EQ(creator.x(), duration.x() + duration.width() + 10.0);
        EXPECT_DOUBLE_EQ(creator.y(), duration.y() - 2.2);
        EXPECT_GT(creator.width(), 0);
    }
    auto first = row(0);
    EXPECT_EQ(first->titleLabel().text(), "Cats at play");
    EXPECT_EQ(first->creatorLabel().text(), "Ann");
    // 65 seconds are 1 * 60 + 5. The commas in the views come from the English locale that the
    // test program sets.
    EXPECT_EQ(first->durationLabel().text(), "1:05");
    EXPECT_EQ(first->viewsLabel().text(), "1,234 views");
    EXPECT_EQ(first->accessibilityLabel(), "Cats at play, Ann, 1:05, 1,234 views");
    // 3725 seconds are 62 * 60 + 5: minutes run on past 59 and are not turned into hours.
    EXPECT_EQ(row(1)->accessibilityLabel(), "Second, Bo, 62:05, 1,234,567 views");
}

TEST_F(VideoRowTest, FetchedThumbnailIsShownAndCachedAndTheNextConfigurationTakesItFromTheCache)
{
    constexpr int kRecords = 12;
    auto url = [&](int i) { return server.url("/vi/" + std::to_string(i) + "/mq.jpg"); };
    for (int i = 0; i < kRecords; ++i) {
        serveThumbnail("/vi/" + std::to_string(i) + "/mq.jpg", 20 * i);
        host->records.push_back(invidious("Video " + std::to_string(i), "Chan", 10, 5, url(i)));
    }
    show(5);
    const int visible = static_cast<int>(table().indexPathsForVisibleRows().size());
    ASSERT_GE(visible, 5);
    ASSERT_LT(visible, kRecords);
    ASSERT_TRUE(RunLoop::runUntil([&] {
        for (int i = 0; i < visible; ++i)
            if (!cache().objectForKey(url(i)))
                return false;
        return true;
    }));
    ASSERT_TRUE(waitForFetches());

    for (int i = 0; i < visible; ++i) {
        auto cell = row(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->videoImage().image(), cache().objectForKey(url(i))) << i;
        EXPECT_FALSE(cell->loadingIndicator().isAnimating()) << i;
        EXPECT_TRUE(cell->loadingIndicator().isHidden()) << i;
        EXPECT_TRUE(cell->detailButton().isEnabled()) << "the fetched thumbnail wakes the detail button, row " << i;
    }
    EXPECT_FALSE(cache().objectForKey(url(kRecords - 1))) << "the last row never came into sight";
    EXPECT_EQ(server.requestCount("/vi/" + std::to_string(kRecords - 1) + "/mq.jpg"), 0u);

    const std::size_t requests = server.requestCount();
    table().reloadData();
    table().layoutIfNeeded();
    for (int i = 0; i < visible; ++i) {
        auto cell = row(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->videoImage().image(), cache().objectForKey(url(i))) << i;
        EXPECT_TRUE(cell->loadingIndicator().isHidden()) << i;
        EXPECT_TRUE(cell->detailButton().isEnabled()) << i;
    }
    EXPECT_EQ(server.requestCount(), requests) << "the cache answered the second configuration";
}

TEST_F(VideoRowTest, ResultForACellFilledMeanwhileIsDroppedWithoutCaching)
{
    serveThumbnailAfterGate("/vi/a/mq.jpg");
    host->records = {invidious("A", "Ann", 1, 1, server.url("/vi/a/mq.jpg"))};
    show();
    auto cell = row(0);
    ASSERT_TRUE(cell);
    // As when the cell was reused for a row whose thumbnail the cache had.
    auto other = Image::imageWithData(png(250));
    // The fetch judges by the picture: a cell that no longer shows the placeholder has been filled
    // by something else, and the late result must not replace it.
    cell->videoImage().setImage(other);

    // The request must have reached the server before the gate opens, so that the answer really
    // arrives after the cell was filled.
    ASSERT_TRUE(server.waitForRequests(1));
    gate.open();
    ASSERT_TRUE(waitForFetches());

    EXPECT_EQ(cell->videoImage().image(), other);
    EXPECT_FALSE(cache().objectForKey(server.url("/vi/a/mq.jpg")));
    // The test changed just the image, and a dropped result touches nothing in the cell, so the
    // spinner still turns.
    EXPECT_TRUE(cell->loadingIndicator().isAnimating());
}

TEST_F(VideoRowTest, ResultForARowScrolledOutOfSightIsDroppedAndTheRowFetchesAgainWhenBack)
{
    const std::string path = "/vi/0/mq.jpg";
    serveThumbnailAfterGate(path); // the other rows' thumbnails are missing (404)
    // 30 records leave enough rows below for the scroll to row 20, which takes row 0 well out of
    // sight.
    for (int i = 0; i < 30; ++i)
        host->records.push_back(invidious("V" + std::to_string(i), "C", 1, 1,
                                          server.url("/vi/" + std::to_string(i) + "/mq.jpg")));
    show(5);
    // Holding the cell keeps it within reach after the table has given it to another row.
    auto first = row(0);
    ASSERT_TRUE(first);
    table().scrollTo(20 * FeaturedTableViewCell::kRowHeight);
    table().layoutIfNeeded();
    ASSERT_FALSE(table().cellForRowAtIndexPath({0, 0}));

    gate.open();
    ASSERT_TRUE(waitForFetches());
    // A result for an unseen row is not even cached, which is why the row has to ask again when it
    // comes back.
    EXPECT_FALSE(cache().objectForKey(server.url(path)));
    EXPECT_EQ(first->videoImage().image(), placeholder()) << "row 0's image went to the cell's new row";
    EXPECT_TRUE(first->loadingIndicator().isAnimating());
    const std::size_t requests = server.requestCount(path); // one per configuration so far

    table().scrollTo(0);
    table().layoutIfNeeded();
    // The gate is still open, so this second answer is not held back.
    ASSERT_TRUE(RunLoop::runUntil([&] { return cache().objectForKey(server.url(path)) != nullptr; }));
    // Compared with the earlier count and not with a fixed number, since the row may have been
    // configured more than once before the scroll.
    EXPECT_EQ(server.requestCount(path), requests + 1);
    EXPECT_EQ(row(0)->videoImage().image(), cache().objectForKey(server.url(path)));
}

TEST_F(VideoRowTest, ThumbnailsAskedAheadLoadOnceAndTheRowsJoinThem)
{
    // Rows 0 and 2 share a picture; row 1's is held back until the rows exist.
    serveThumbnail("/vi/shared/mq.jpg", 40);
    serveThumbnailAfterGate("/vi/held/mq.jpg");
    const std::string shared = server.url("/vi/shared/mq.jpg");
    const std::string held = server.url("/vi/held/mq.jpg");
    const std::string urls[] = {shared, held, shared};
    host->prefetches = true;
    for (const std::string& url : urls)
        host->records.push_back(invidious("V", "C", 1, 1, url));
    show();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(row(i)) << i;
    ASSERT_TRUE(server.waitForRequests(2));
    gate.open();
    ASSERT_TRUE(waitForFetches());

    EXPECT_EQ(server.requestCount("/vi/shared/mq.jpg"), 1u) << "one load for the list and both rows";
    EXPECT_EQ(server.requestCount("/vi/held/mq.jpg"), 1u) << "the row joined the load asked ahead";
    for (int i = 0; i < 3; ++i) {
        auto cell = row(i);
        ASSERT_TRUE(cache().objectForKey(urls[i])) << i;
        EXPECT_EQ(cell->videoImage().image(), cache().objectForKey(urls[i])) << i;
        EXPECT_TRUE(cell->loadingIndicator().isHidden()) << i;
        EXPECT_TRUE(cell->detailButton().isEnabled()) << i;
    }
}

TEST_F(VideoRowTest, BytesThatAreNoImageLeaveTheRowLoadingAndAreLogged)
{
    server.respond("/vi/x/mq.jpg", FakeResponse::ok("<html>rate limited</html>", "image/jpeg"));
    host->records = {invidious("X", "Xe", 1, 1, server.url("/vi/x/mq.jpg?sig=secret"))};
    show();
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(waitForFetches());

    expectLoading(*row(0), 0);
    // Nothing is stored for the address, so bad bytes cannot be taken for a thumbnail by a later
    // configuration.
    EXPECT_EQ(cache().count(), 0u);
    // The log names the address without its query, which may carry a signature.
    EXPECT_TRUE(log.contains("Thumbnail is not an image: " + server.url("/vi/x/mq.jpg")));
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(VideoRowTest, ThumbnailsAreDecodedAtTheirShownSizeAndHugePicturesAreRefusedAndLogged)
{
    QImage large(640, 360, QImage::Format_RGB32);
    large.fill(QColor(40, 90, 160));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "JPEG");
    server.respond("/vi/large/mq.jpg", FakeResponse::ok(jpeg.toStdString(), "image/jpeg"));
    server.respond("/vi/huge/mq.jpg", FakeResponse::ok(pngClaiming(5500, 5500), "image/png"));
    host->records = {invidious("Large", "A", 1, 1, server.url("/vi/large/mq.jpg")),
                     invidious("Huge", "B", 1, 1, server.url("/vi/huge/mq.jpg?sig=secret"))};
    show();
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitForFetches());

    auto shown = cache().objectForKey(server.url("/vi/large/mq.jpg"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(row(0)->videoImage().image(), shown);
    const double scale = row(0)->videoImage().contentScaleFactor();
    EXPECT_EQ(shown->size(), (Size{std::ceil(128 * scale), std::ceil(72 * scale)}))
        << "decoded to fill the 128 x 72 point frame, no larger";

    expectLoading(*row(1), 1);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_TRUE(log.contains("Thumbnail refused, its header claims 5500 x 5500 pixels, more than 4000 x 4000: "
                             + server.url("/vi/huge/mq.jpg")));
    EXPECT_FALSE(log.contains("secret"));
    // The list goes on working.
    table().reloadData();
    table().layoutIfNeeded();
    EXPECT_EQ(row(0)->videoImage().image(), shown);
}

TEST_F(VideoRowTest, PathOnlyAndSchemeRelativeAddressesAreResolvedAndCachedAbsolute)
{
    // originOf() cuts the list's address down to scheme, host and port, and a path such as
    // "/vi/w0/mq.jpg" is then completed with that.
    host->source = {Backend::Wevidi, 0, VideoRow::originOf(server.url("/api/v1/trending"))};
    serveThumbnail("/vi/w0/mq.jpg");
    const std::string schemeRelative = "//127.0.0.1:" + std::to_string(server.port()) + "/vi/w1/mq.jpg";
    auto cached = Image::imageWithData(png(7));
    // Stored before show() under the https form. The hit in row 1 proves that this is how an
    // address starting with two slashes is completed, with no request needed.
    cache().setObject(cached, "https:" + schemeRelative);
    host->records = {
        parse(R"({"title":"W","author_displayname":"Wes","length":125,"views":42,"thumbnail_small":"/vi/w0/mq.jpg"})"),
        parse(R"({"title":"V","author_displayname":"Vic","length":3,"views":1,"thumbnail_small":")" + schemeRelative
              + R"("})"),
    };
    show();

    auto second = row(1);
    EXPECT_EQ(second->videoImage().image(), cached);
    EXPECT_TRUE(second->detailButton().isEnabled());
    EXPECT_TRUE(second->loadingIndicator().isHidden());

    ASSERT_TRUE(RunLoop::runUntil([&] { return cache().objectForKey(server.url("/vi/w0/mq.jpg")) != nullptr; }));
    auto first = row(0);
    EXPECT_EQ(first->videoImage().image(), cache().objectForKey(server.url("/vi/w0/mq.jpg")));
    EXPECT_EQ(first->creatorLabel().text(), "Wes");
    // 125 seconds are 2 * 60 + 5.
    EXPECT_EQ(first->durationLabel().text(), "2:05");
    EXPECT_EQ(first->viewsLabel().text(), "42 views");
    EXPECT_EQ(server.requestCount("/vi/w1/mq.jpg"), 0u);
}

TEST_F(VideoRowTest, AddressesThatAreNotHttpAreNeverLoaded)
{
    const std::string port = std::to_string(server.port());
    // Three have a scheme that is not accepted. The fourth has neither a scheme nor a leading
    // slash, so it is refused even though the source has an origin.
    const char* addresses[] = {"file:///etc/hosts", "ftp://127.0.0.1:21/vi/f.jpg", "javascript:alert(1)",
                               "vi/relative.jpg"};
    for (const char* address : addresses)
        host->records.push_back(invidious("T", "A", 1, 1, address));
    show(5);
    // Returns at once when no fetch was started; had there been one, it would be over by now, so
    // the request count below is final.
    ASSERT_TRUE(waitForFetches());

    for (int i = 0; i < 4; ++i)
        expectLoading(*row(i), i);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(log.contains("not an http or https address: file:///etc/hosts"));
    EXPECT_TRUE(log.contains("not an http or https address: ftp://127.0.0.1:21/vi/f.jpg"));
    EXPECT_TRUE(log.contains("cannot be made absolute: vi/relative.jpg"));
}

TEST_F(VideoRowTest, RecordsOfTheWrongShapeShowWhatTheyCan)
{
    const char* records[] = {
        R"([1, 2, 3])",
        R"("just a string")",
        R"({"title": 5, "author": {}, "lengthSeconds": [], "viewCount": {}, "videoThumbnails": "x"})",
        R"({"videoThumbnails": [{}, {}, {}, {"url": 7}]})",
        R"({"videoThumbnails": [1, 2, 3, 4]})",
        R"({"videoThumbnails": [{"url": "http://127.0.0.1:1/short.jpg"}]})",
        R"({"title": null, "author": null, "lengthSeconds": null, "viewCount": null})",
    };
    for (const char* record : records)
        host->records.push_back(parse(record));
    // Seven rows' height brings every record into sight, so each of them gets configured.
    show(7);
    ASSERT_TRUE(waitForFetches());

    for (int i = 0; i < 7; ++i) {
        auto cell = row(i);
        ASSERT_TRUE(cell) << records[i];
        expectLoading(*cell, i);
        EXPECT_EQ(cell->titleLabel().text(), "") << records[i];
        EXPECT_EQ(cell->creatorLabel().text(), "") << records[i];
        // Empty parts are left out together with their commas: a full row reads title, creator,
        // duration, views, and here the last two remain with zero values.
        EXPECT_EQ(cell->accessibilityLabel(), "0:00, 0 views") << records[i];
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
} // namespace quill::test
