// Tap -> first decoded video frame, side by side in one run:
//  - session: VideoPlayer::playVideo on the launched application (offscreen, software
//    renderer) with a loopback catalogue: the overlay, the record lookup over HTTP, the
//    stream choice, presentation, and the clip opened in the session's running engine, until
//    the player's view drew the clip's first frame;
//  - engine: the engine's own load of the same clip address in an already running engine
//    with a software renderer, until its first frame is rendered.
// On both sides the first frame is the first one announced once the new content opened
// (frames announced before are the previous content's).
// Each tap comes to a settled screen (the previous round's player has slid away and its
// overlay has gone). Medians of interleaved rounds, after one warm-up each (the session's
// first play starts its engine; reported apart). Target: session <= 1.2x engine.
#include "PlaybackBench.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/media/MediaEngine.h"
#include "platform/media/MediaEngineLoader.h"
#include "platform/ui/alerts/ProgressHUD.h"
#include "playback/MoviePlayerViewController.h"
#include "playback/VideoPlayer.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace quill;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 15;
constexpr auto kTimeout = std::chrono::seconds(20);

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The engine alone: load -> first frame announced -> rendered.
class EngineProbe {
public:
    bool start()
    {
        std::string error;
        engine_ = MediaEngineLoader::createEngine(&error);
        if (!engine_) {
            std::fprintf(stderr, "engine: %s\n", error.c_str());
            return false;
        }
        // Configured as the player configures its engine, so that only the load differs.
        for (const char* option : {"idle=yes", "keep-open=yes", "terminal=no", "config=no", "load-scripts=no",
                                   "ytdl=no", "osc=no", "input-default-bindings=no", "input-vo-keyboard=no",
                                   "hr-seek=yes", "network-timeout=30", "ao=null"}) {
            std::string text = option;
            auto equals = text.find('=');
            engine_->setOption(text.substr(0, equals), text.substr(equals + 1));
        }
        if (!engine_->initialize()) {
            std::fprintf(stderr, "engine: %s\n", engine_ ? engine_->lastError().c_str() : error.c_str());
            return false;
        }
        engine_->setWakeupCallback(&EngineProbe::wake, this);
        engine_->setRenderUpdateCallback(&EngineProbe::frame, this);
        return engine_->createSoftwareRenderer();
    }

    // Milliseconds from load to the first frame rendered; negative on timeout.
    double load(const std::string& url)
    {
        drainEvents();
        frames_ = 0;
        const auto start = Clock::now();
        engine_->load(url, true, {});
        engine_->setPaused(false);
        // Frames announced before the new content opened are the old content's.
        bool loaded = false;
        if (!RunLoop::runUntil([&] {
                if (!loaded && fileLoaded()) {
                    loaded = true;
                    frames_ = 0;
                }
                return loaded && frames_ > 0;
            }, kTimeout))
            return -1;
        const double ms = millisecondsSince(start);
        engine_->stop();
        RunLoop::runUntil([&] { return drainEvents(); }, kTimeout);
        return ms;
    }

    ~EngineProbe()
    {
        if (engine_) {
            engine_->setRenderUpdateCallback(nullptr, nullptr);
            engine_->destroyRenderer();
            engine_->setRenderUpdateCallback(nullptr, nullptr);
            engine_->setWakeupCallback(nullptr, nullptr);
        }
    }

private:
    static constexpr int kWidth = 390, kHeight = 844;

    bool fileLoaded()
    {
        bool loaded = false;
        for (MediaEngineEvent event = engine_->nextEvent(); event.type != MediaEngineEvent::Type::None;
             event = engine_->nextEvent())
            loaded = loaded || event.type == MediaEngineEvent::Type::FileLoaded;
        return loaded;
    }

    // True once an entry's end was seen.
    bool drainEvents()
    {
        bool ended = false;
        for (MediaEngineEvent event = engine_->nextEvent(); event.type != MediaEngineEvent::Type::None;
             event = engine_->nextEvent())
            ended = ended || event.type == MediaEngineEvent::Type::EndFile;
        return ended;
    }
    static void wake(void*) { DispatchQueue::main().async([] {}); }
    // Every announced frame is drawn on the main thread, as the player's view does: the
    // engine waits for its frames to be taken.
    static void frame(void* context)
    {
        auto* probe = static_cast<EngineProbe*>(context);
        DispatchQueue::main().async([probe, alive = std::weak_ptr<bool>(probe->alive_)] {
            if (alive.lock())
                probe->render();
        });
    }
    void render()
    {
        if (!engine_)
            return;
        engine_->renderSoftware(kWidth, kHeight, kWidth * 4, pixels_.data());
        ++frames_;
    }

    std::unique_ptr<MediaEngine> engine_;
    int frames_ = 0; // main thread
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for frames posted late
    std::vector<unsigned char> pixels_ = std::vector<unsigned char>(kWidth * kHeight * 4);
};

} // namespace

int main(int argc, char** argv)
{
    bench::prepareEnvironment();
    QApplication app(argc, argv);
    FakeServer server;
    QTemporaryDir settings;
    NavigationController* nav = bench::launchWithClip(server, settings, 2, 30);
    if (!nav)
        return 1;
    auto host = nav->viewControllers().front()->view();
    auto session = VideoPlayer::create();

    // Every play asks for another video whose stream is another address of the clip: the
    // player keeps content that is already open, and each round must really open one.
    int plays = 0;
    auto playOnce = [&]() -> double {
        const std::string id = "clip" + std::to_string(++plays);
        server.respond("/api/v1/videos/" + id,
                       FakeResponse::ok(R"({"videoId":")" + id + R"(","title":"Clip","author":"Bench","formatStreams":[{"url":")"
                                        + server.url("/clip.mp4?" + id) + R"("}]})"));
        auto& player = session->mp().moviePlayer();
        const auto start = Clock::now();
        session->playVideo(id, host);
        // Frames announced before the new content opened are the old content's.
        std::uint64_t opened = 0;
        bool open = false;
        if (!RunLoop::runUntil([&] {
                if (!open && player.isPreparedToPlay()) {
                    open = true;
                    opened = session->mp().framesDrawn();
                }
                return open && session->mp().framesDrawn() > opened;
            }, kTimeout))
            return -1;
        const double ms = millisecondsSince(start);
        session->mp().pressDone();
        // The next tap comes to a settled screen: the player has slid away and the overlay
        // has faded (their animations would otherwise overlap the next round's).
        RunLoop::runUntil([&] {
            return !nav->presentedViewController() && !session->mp().view()->superview()
                && std::none_of(host->subviews().begin(), host->subviews().end(),
                                [](const auto& v) { return dynamic_cast<ProgressHUD*>(v.get()) != nullptr; });
        }, kTimeout);
        RunLoop::drain();
        return ms;
    };

    const double firstPlay = playOnce();
    EngineProbe probe;
    if (firstPlay < 0 || !probe.start()) {
        std::fprintf(stderr, "no first frame (session %.1f ms)\n", firstPlay);
        return 1;
    }
    probe.load(server.url("/clip.mp4?warm-up"));
    std::vector<double> sessionTimes, engineTimes;
    for (int round = 0; round < kRounds; ++round) {
        const double s = playOnce();
        const double e = probe.load(server.url("/clip.mp4?engine" + std::to_string(round)));
        if (s < 0 || e < 0) {
            std::fprintf(stderr, "round %d timed out (session %.1f, engine %.1f)\n", round, s, e);
            return 1;
        }
        sessionTimes.push_back(s);
        engineTimes.push_back(e);
    }
    const double sessionMedian = bench::percentile(sessionTimes, 0.5);
    const double engineMedian = bench::percentile(engineTimes, 0.5);
    std::printf("tap -> first frame, 2 s 30 fps clip on loopback, %d rounds (median, p90):\n", kRounds);
    std::printf("  session (lookup + choice + present + open): %7.1f ms  %7.1f ms\n", sessionMedian,
                bench::percentile(sessionTimes, 0.9));
    std::printf("  engine load in a running engine:            %7.1f ms  %7.1f ms\n", engineMedian,
                bench::percentile(engineTimes, 0.9));
    std::printf("  ratio session / engine:                     %7.2fx (target <= 1.2x)\n", sessionMedian / engineMedian);
    std::printf("  first play of the session (engine start):   %7.1f ms\n", firstPlay);
    session.reset();
    Application::sharedApplication().tearDown();
    RunLoop::drain();
    return 0;
}
