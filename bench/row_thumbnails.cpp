// A screenful of thumbnails from loopback on a video list's first appearance.
//  - rows: a 50-row table whose rows are configured by VideoRow (the application's own row
//    configuration and thumbnail fetch) appears in a phone-sized window already on screen,
//    with an empty thumbnail cache, as a list does when a tab or a push brings it (the
//    window's own first frame is the launch's, measured by window_launch.sh); timed from
//    the moment the window is given the list (whose first appearance loads the rows and,
//    as the application's lists do, asks for the first rows' thumbnails ahead of their
//    layout) until every visible row shows its thumbnail, with the end of the window's next
//    paint cycle (the list's own drawing) noted too. NEW_WINDOW=1 shows a new window with
//    the list instead, its first frame included.
//  - raw: the same images loaded and decoded (URLLoader::contentsOfURL +
//    Image::imageWithData) as jobs on the same global queue (so with the same concurrency),
//    timed until the last one is decoded, as its worker saw it: once at the pictures' own
//    size (the reference of the target), once at the size the rows show them (what the rows
//    decode).
// The three alternate, 15 rounds each after a warm-up; the medians and the ratios are printed.
// Thumbnails are 320x180 JPEGs, as the catalogues' "mqdefault" entries are, served by a
// loopback server.
#include "app/AppDelegate.h"
#include "app/VideoImageCache.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/loading/URLLoader.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/FirstFrameObserver.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"
#include "screens/rows/RowHost.h"
#include "support/FakeServer.h"
#include "Thumbnails.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using namespace quill;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 50;
constexpr int kRounds = 15;
constexpr Size kWindow{390, 844};

std::string path(int i)
{
    return "/vi/" + std::to_string(i) + "/mqdefault.jpg";
}

JsonValue record(const FakeServer& server, int i)
{
    boost::json::object thumbnail{{"url", server.url(path(i))}};
    boost::json::array thumbnails{thumbnail, thumbnail, thumbnail, thumbnail};
    return boost::json::object{{"title", "Video number " + std::to_string(i) + " with a title of two lines"},
                               {"author", "Channel " + std::to_string(i % 7)},
                               {"lengthSeconds", 60 + i * 13},
                               {"viewCount", 1000 + i * 7919},
                               {"videoThumbnails", thumbnails}};
}

// The list, noting when its table first asks for a row: the start of its first layout
// (ROW_DEBUG prints the parts).
class TimedHost : public test::RowHost {
public:
    std::optional<Clock::time_point> firstRow;

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override
    {
        if (!firstRow)
            firstRow = Clock::now();
        return RowHost::cellForRowAtIndexPath(table, indexPath);
    }
};

// What the rows showed: how many, and the thumbnails' frame in points and pixels per point;
// and the milliseconds from the first layout to the end of the list's first paint cycle
// (the list's own drawing, which the thumbnails that arrive during it wait for).
struct Shown {
    std::size_t visible = 0;
    Size frame;
    double scale = 1;
    double firstPaintMs = 0;
};

// Milliseconds from the first layout to every visible row showing its thumbnail.
double timeRows(AppDelegate& delegate, FakeServer& server, Shown& shown)
{
    delegate.setVideoImageCache(VideoImageCache::make());
    auto host = make<TimedHost>();
    for (int i = 0; i < kRows; ++i)
        host->records.push_back(record(server, i));
    host->source = {Backend::Invidious, 3, server.baseUrl()};
    host->prefetches = true; // as the application's lists do
    auto window = make<Window>(kWindow);
    auto placeholder = Image::imageNamed("noimage");
    const bool newWindow = std::getenv("NEW_WINDOW") != nullptr;
    if (!newWindow) {
        bool onScreen = false;
        FirstFrameObserver::observe(*window, [&onScreen] { onScreen = true; });
        window->setRootViewController(make<ViewController>());
        window->makeKeyAndVisible();
        RunLoop::runUntil([&] { return onScreen; }, std::chrono::seconds(5));
    }

    const std::size_t before = server.requestCount();
    const auto opened = Clock::now();
    std::optional<Clock::time_point> painted;
    FirstFrameObserver::observe(*window, [&painted] { painted = Clock::now(); });
    window->setRootViewController(host);
    if (newWindow)
        window->makeKeyAndVisible();
    auto& table = *host->tableView();
    table.layoutIfNeeded();
    const auto laid = Clock::now();
    const auto start = opened;
    const auto firstRow = host->firstRow.value_or(opened);
    const bool done = RunLoop::runUntil([&] {
        auto cells = table.visibleCells();
        for (const auto& cell : cells) {
            auto* row = dynamic_cast<FeaturedTableViewCell*>(cell.get());
            if (!row || row->videoImage().image() == placeholder)
                return false;
        }
        if (cells.empty())
            return false;
        auto* first = dynamic_cast<FeaturedTableViewCell*>(cells.front().get());
        shown = {cells.size(), first->thumbnailSize(), first->thumbnail().contentScaleFactor(), 0};
        return true;
    }, std::chrono::seconds(30));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    RunLoop::runUntil([&] { return painted.has_value(); }, std::chrono::seconds(5));
    shown.firstPaintMs = painted ? std::chrono::duration<double, std::milli>(*painted - start).count() : 0;
    if (std::getenv("ROW_DEBUG"))
        std::fprintf(stderr, "window %.2f ms, layout %.2f ms, then %.2f ms, requests %zu\n",
                     std::chrono::duration<double, std::milli>(firstRow - opened).count(),
                     std::chrono::duration<double, std::milli>(laid - firstRow).count(),
                     std::chrono::duration<double, std::milli>(Clock::now() - laid).count(),
                     server.requestCount() - before);
    if (!done)
        std::fprintf(stderr, "row_thumbnails: the rows did not fill in 30 s\n");
    window.reset();
    host.reset();
    RunLoop::drain();
    return ms;
}

// Milliseconds to load and decode the first n thumbnails on the thumbnail queue, at the given
// frame (none: at their own size): until the last decode ends, as its worker saw it (the
// waiting thread notices only at its next wake).
double timeRaw(const FakeServer& server, std::size_t n, Size frame, double scale)
{
    std::atomic<std::size_t> left{n};
    std::mutex mutex;
    Clock::time_point last{};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string url = server.url(path(static_cast<int>(i)));
        DispatchQueue::global(DispatchQueue::Priority::Background).async([url, frame, scale, &left, &mutex, &last] {
            auto bytes = URLLoader::contentsOfURL(url);
            auto image = bytes ? Image::imageWithData(*bytes, frame, scale) : nullptr;
            if (!image)
                std::fprintf(stderr, "row_thumbnails: %s did not decode\n", url.c_str());
            {
                std::lock_guard lock(mutex);
                last = std::max(last, Clock::now());
            }
            left.fetch_sub(1);
        });
    }
    RunLoop::runUntil([&] { return left.load() == 0; }, std::chrono::seconds(30));
    std::lock_guard lock(mutex);
    return std::chrono::duration<double, std::milli>(last - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Log::setQuiet(true);
    View::setAnimationsEnabled(false);

    FakeServer server;
    for (int i = 0; i < kRows; ++i)
        server.respond(path(i), FakeResponse::ok(bench::thumbnailBytes(i), "image/jpeg"));
    AppDelegate delegate;
    Application::sharedApplication().setDelegate(&delegate);

    Shown shown;
    timeRows(delegate, server, shown); // warm-up: fonts, connections, decoders
    timeRaw(server, shown.visible, {}, 1);
    timeRaw(server, shown.visible, shown.frame, shown.scale);
    std::vector<double> rows, raw, rawShown, firstPaint;
    for (int round = 0; round < kRounds; ++round) {
        rows.push_back(timeRows(delegate, server, shown));
        firstPaint.push_back(shown.firstPaintMs);
        raw.push_back(timeRaw(server, shown.visible, {}, 1));
        rawShown.push_back(timeRaw(server, shown.visible, shown.frame, shown.scale));
    }
    const double rowsMs = median(rows);
    const double rawMs = median(raw);
    const double rawShownMs = median(rawShown);
    std::printf("row_thumbnails: %d rows, window %.0fx%.0f, %zu visible rows, %d rounds (medians)\n", kRows,
                kWindow.width, kWindow.height, shown.visible, kRounds);
    std::printf("  first appearance to all visible thumbnails shown: %.2f ms\n", rowsMs);
    std::printf("    of which first layout and paint of the list:    %.2f ms\n", median(firstPaint));
    std::printf("  raw fetch + decode of the same %zu images:         %.2f ms\n", shown.visible, rawMs);
    std::printf("  the same, decoded at the shown %.0fx%.0f points:    %.2f ms\n", shown.frame.width,
                shown.frame.height, rawShownMs);
    std::printf("  ratio: %.2fx (target <= 1.2x); to the decode at the shown size: %.2fx\n", rowsMs / rawMs,
                rowsMs / rawShownMs);
    Application::sharedApplication().setDelegate(nullptr);
    return 0;
}
