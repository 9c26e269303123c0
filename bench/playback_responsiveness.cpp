// The interface stays responsive while video plays: the time from posting work on the main
// queue (from another thread, every 7 ms) to its start on the main thread, p50/p95/max over
// 400 posts, in the launched application (offscreen, software renderer) first with nothing
// playing, then while the session plays a 30 fps clip full screen in the window (every
// frame drawn on the main thread). Target: p95 with video within 2x of p95 without.
#include "PlaybackBench.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "playback/MoviePlayerViewController.h"
#include "playback/VideoPlayer.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace quill;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPosts = 400;
constexpr auto kInterval = std::chrono::milliseconds(7);

struct Figures {
    double p50, p95, max;
};

// Posts kPosts main-queue items from a helper thread and runs the main loop until all ran.
Figures measure()
{
    auto delays = std::make_shared<std::vector<double>>();
    delays->reserve(kPosts);
    std::thread poster([delays] {
        for (int i = 0; i < kPosts; ++i) {
            const auto posted = Clock::now();
            DispatchQueue::main().async([delays, posted] {
                delays->push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
            });
            std::this_thread::sleep_for(kInterval);
        }
    });
    RunLoop::runUntil([&] { return delays->size() >= static_cast<std::size_t>(kPosts); }, std::chrono::seconds(60));
    poster.join();
    RunLoop::drain();
    return {bench::percentile(*delays, 0.5), bench::percentile(*delays, 0.95),
            bench::percentile(*delays, 1.0)};
}

} // namespace

int main(int argc, char** argv)
{
    bench::prepareEnvironment();
    QApplication app(argc, argv);
    FakeServer server;
    QTemporaryDir settings;
    NavigationController* nav = bench::launchWithClip(server, settings, 30, 30);
    if (!nav)
        return 1;
    auto host = nav->viewControllers().front()->view();
    auto session = VideoPlayer::create();

    const Figures idle = measure();

    session->playVideo("clip", host);
    auto& mp = session->mp();
    if (!RunLoop::runUntil([&] { return mp.framesDrawn() > 5; }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "the clip did not play\n");
        return 1;
    }
    const auto framesBefore = mp.framesDrawn();
    const auto start = Clock::now();
    const Figures playing = measure();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double fps = static_cast<double>(mp.framesDrawn() - framesBefore) / seconds;

    std::printf("main-queue latency of posted work, %d posts every %lld ms (p50 / p95 / max):\n", kPosts,
                static_cast<long long>(kInterval.count()));
    std::printf("  nothing playing:          %6.2f / %6.2f / %6.2f ms\n", idle.p50, idle.p95, idle.max);
    std::printf("  30 fps clip full screen:  %6.2f / %6.2f / %6.2f ms  (%.1f frames drawn a second)\n", playing.p50,
                playing.p95, playing.max, fps);
    std::printf("  p95 ratio:                %6.2fx (target <= 2x)\n", playing.p95 / idle.p95);

    mp.pressDone();
    RunLoop::runUntil([&] { return !nav->presentedViewController(); }, std::chrono::seconds(10));
    session.reset();
    Application::sharedApplication().tearDown();
    RunLoop::drain();
    return 0;
}
