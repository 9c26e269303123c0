// Scrolling a 1,000-row table of 90-point video rows (a thumbnail and three labels each),
// offscreen with Qt's software raster:
//  - BM_ThumbnailsThroughCache: one pass over every row while 1,000 distinct 320x180
//    thumbnails are decoded and put into the application's thumbnail cache, as the
//    application configures it (VideoImageCache: bounded by decoded size); reports the peak
//    resident memory and what the cache keeps.
//  - BM_ScrollFrame: one frame at a steady scroll of 12 points per frame: the scroll, the
//    table's layout (cells reused and configured for rows coming in) and drawing the whole
//    window into an image. Thumbnails that miss the cache arrive between frames, as results
//    of background loads would. Reports the cells ever made against the rows on screen.
//  - BM_VideoRowScrollFrame: the same frame for the application's own list: a 10,000-row
//    table screen of FeaturedTableViewCells configured by VideoRow::configure (the search
//    result list's rows), its thumbnails fetched from a loopback server on the thumbnail
//    queue and shown between frames.
#include "app/AppDelegate.h"
#include "app/VideoImageCache.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/application/Application.h"
#include "screens/rows/RowHost.h"
#include "support/FakeServer.h"
#include "Thumbnails.h"
#include "platform/foundation/Cache.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/Native.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/application/Window.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace quill;

namespace {

constexpr int kRows = 1000;
constexpr double kRowHeight = 90;
constexpr double kScrollPerFrame = 12;
constexpr Size kWindow{390, 844};

// VmHWM / VmRSS of this process in MiB.
double statusMiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

class VideoCell : public TableViewCell {
public:
    VideoCell(TableViewCellStyle style, std::string identifier)
        : TableViewCell(style, std::move(identifier))
    {
        thumbnail = make<ImageView>(Rect{8, 11, 120, 68});
        title = make<Label>(Rect{136, 6, 176, 40});
        title->setNumberOfLines(2);
        title->setFont(Font::semibold(15));
        creator = make<Label>(Rect{136, 48, 176, 18});
        creator->setFont(Font::system(13));
        creator->setTextColor(Color::secondaryLabel());
        views = make<Label>(Rect{136, 66, 176, 18});
        views->setFont(Font::system(13));
        views->setTextColor(Color::secondaryLabel());
        for (auto v : {std::shared_ptr<View>(thumbnail), std::shared_ptr<View>(title),
                       std::shared_ptr<View>(creator), std::shared_ptr<View>(views)})
            contentView()->addSubview(v);
    }

    std::shared_ptr<ImageView> thumbnail;
    std::shared_ptr<Label> title, creator, views;
};

class Feed : public TableViewDataSource, public TableViewDelegate {
public:
    std::shared_ptr<Cache<Image>> cache = VideoImageCache::make();
    std::shared_ptr<Image> placeholder = Image::imageNamed("noimage");
    std::vector<int> missing; // rows whose thumbnail is on its way
    int decoded = 0;

    int numberOfRowsInSection(TableView&, int) override { return kRows; }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return kRowHeight; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        auto cell = std::static_pointer_cast<VideoCell>(table.dequeueReusableCellWithIdentifier("Video"));
        cell->title->setText("Video number " + std::to_string(p.row) + " with a title of two lines");
        cell->creator->setText("Channel " + std::to_string(p.row % 37));
        cell->views->setText(std::to_string(1000 + p.row * 7919) + " views");
        if (auto image = cache->objectForKey(key(p.row))) {
            cell->thumbnail->setImage(image);
        } else {
            cell->thumbnail->setImage(placeholder);
            missing.push_back(p.row);
        }
        return cell;
    }

    static std::string key(int row) { return "https://thumbs.example/" + std::to_string(row) + ".jpg"; }

    // The loads finished: decode, cache by decoded size, show on the row if it is visible.
    void deliver(TableView& table)
    {
        auto rows = std::move(missing);
        missing.clear();
        for (int row : rows) {
            if (cache->objectForKey(key(row)))
                continue;
            auto image = Image::imageWithData(bench::thumbnailBytes(row));
            ++decoded;
            if (!image)
                continue;
            cache->setObject(image, key(row)); // priced by the cache: decoded size
            if (auto cell = std::static_pointer_cast<VideoCell>(table.cellForRowAtIndexPath({0, row})))
                cell->thumbnail->setImage(image);
        }
    }
};

struct Scene {
    std::shared_ptr<Window> window = make<Window>(kWindow);
    std::shared_ptr<TableView> table = make<TableView>(Rect{0, 0, kWindow.width, kWindow.height});
    Feed feed;

    Scene()
    {
        table->registerClass<VideoCell>("Video");
        table->setDataSource(&feed);
        table->setDelegate(&feed);
        window->addSubview(table);
        window->makeKeyAndVisible();
        table->layoutIfNeeded();
        QApplication::processEvents();
    }
};

void BM_ThumbnailsThroughCache(benchmark::State& state)
{
    const double baseline = statusMiB("VmHWM:");
    Scene scene;
    for (auto _ : state) {
        for (double y = 0; y <= kRows * kRowHeight; y += kRowHeight / 2) {
            scene.table->scrollTo(y);
            scene.table->layoutIfNeeded();
            scene.feed.deliver(*scene.table);
        }
    }
    state.counters["thumbnails_decoded"] = scene.feed.decoded;
    state.counters["cached"] = double(scene.feed.cache->count());
    state.counters["cache_MiB"] = double(scene.feed.cache->totalCost()) / (1 << 20);
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
    state.counters["peak_growth_MiB"] = statusMiB("VmHWM:") - baseline;
    state.counters["cells"] = double(scene.table->numberOfCells());
}
BENCHMARK(BM_ThumbnailsThroughCache)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state)
{
    Scene scene;
    QWidget* window = Native::widget(*scene.window);
    const qreal dpr = window->devicePixelRatioF();
    QImage frame(window->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    const double bottom = kRows * kRowHeight - kWindow.height;
    double y = 0, step = kScrollPerFrame;
    std::size_t mostVisible = 0;
    for (auto _ : state) {
        y += step;
        if (y > bottom || y < 0) { // bounce, at the same speed
            step = -step;
            y += 2 * step;
        }
        scene.table->scrollTo(y);
        window->render(&frame);
        state.PauseTiming();
        mostVisible = std::max(mostVisible, scene.table->indexPathsForVisibleRows().size());
        scene.feed.deliver(*scene.table);
        state.ResumeTiming();
    }
    state.counters["visible_rows"] = double(mostVisible);
    state.counters["cells_made"] = double(scene.table->numberOfCells());
    state.counters["rows_passed"] = double(state.iterations()) * kScrollPerFrame / kRowHeight;
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr int kVideoRows = 10000;

// The application's list in a window: every row its own thumbnail address, each answered by
// the loopback server with a distinct JPEG (50 of them, repeated).
struct VideoRowScene {
    FakeServer server;
    AppDelegate delegate;
    std::shared_ptr<test::RowHost> host = make<test::RowHost>();
    std::shared_ptr<Window> window = make<Window>(kWindow);

    VideoRowScene()
    {
        Application::sharedApplication().setDelegate(&delegate);
        delegate.setVideoImageCache(VideoImageCache::make());
        std::vector<std::string> images;
        for (int i = 0; i < 50; ++i)
            images.push_back(bench::thumbnailBytes(i));
        host->records.reserve(kVideoRows);
        for (int i = 0; i < kVideoRows; ++i) {
            const std::string path = "/vi/" + std::to_string(i) + "/mqdefault.jpg";
            server.respond(path, FakeResponse::ok(images[std::size_t(i % 50)], "image/jpeg"));
            boost::json::object thumbnail{{"url", path}};
            host->records.push_back(boost::json::object{
                {"title", "Video number " + std::to_string(i) + " with a title of two lines"},
                {"author", "Channel " + std::to_string(i % 37)},
                {"lengthSeconds", 60 + i * 13},
                {"viewCount", 1000 + i * 7919},
                {"videoThumbnails", boost::json::array{thumbnail, thumbnail, thumbnail, thumbnail}}});
        }
        host->source = {Backend::Invidious, 3, server.baseUrl()};
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        host->tableView()->layoutIfNeeded();
        RunLoop::drain();
    }
    ~VideoRowScene()
    {
        window.reset();
        host.reset();
        RunLoop::drain();
        Application::sharedApplication().setDelegate(nullptr);
    }
};

void BM_VideoRowScrollFrame(benchmark::State& state)
{
    VideoRowScene scene;
    TableView& table = *scene.host->tableView();
    QWidget* window = Native::widget(*scene.window);
    const qreal dpr = window->devicePixelRatioF();
    QImage frame(window->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    const double bottom = kVideoRows * FeaturedTableViewCell::kRowHeight - kWindow.height;
    double y = 0, step = kScrollPerFrame;
    std::size_t mostVisible = 0;
    for (auto _ : state) {
        y += step;
        if (y > bottom || y < 0) {
            step = -step;
            y += 2 * step;
        }
        table.scrollTo(y);
        window->render(&frame);
        state.PauseTiming();
        mostVisible = std::max(mostVisible, table.indexPathsForVisibleRows().size());
        RunLoop::drain(); // thumbnails that arrived meanwhile
        state.ResumeTiming();
    }
    state.counters["visible_rows"] = double(mostVisible);
    state.counters["cells_made"] = double(table.numberOfCells());
    state.counters["rows_passed"] = double(state.iterations()) * kScrollPerFrame / FeaturedTableViewCell::kRowHeight;
}
BENCHMARK(BM_VideoRowScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    std::printf("table_scroll: %d rows of %.0f points, window %.0fx%.0f, cache limit %zu MiB\n", kRows,
                kRowHeight, kWindow.width, kWindow.height, VideoImageCache::kCostLimit >> 20);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
