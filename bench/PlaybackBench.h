#pragma once
// Shared by the playback benchmarks: the application launched as the program launches it
// (offscreen, phone idiom) against a catalogue on a loopback server that serves one video
// record whose stream is an ffmpeg-made clip on the same server.

#include "app/AppDelegate.h"
#include "app/MainLayout.h"
#include "app/WindowMain.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"
#include "settings/AppConfig.h"
#include "support/FakeServer.h"
#include "support/TestClip.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quill::bench {

inline void prepareEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No sound device on a build machine; the picture goes to the player's view.
    setenv("QUILL_MPV_OPTIONS", "ao=null", 0);
#ifdef QUILL_BENCH_MEDIA_ENGINE
    setenv("QUILL_MEDIA_ENGINE", QUILL_BENCH_MEDIA_ENGINE, 0);
#endif
}

// Launches against server, which answers "/api/v1/videos/clip" with a record whose only
// stream is /clip.mp4 (the clip's bytes). Returns the trending tab's navigation controller,
// where sessions present, or nullptr.
inline NavigationController* launchAgainst(FakeServer& server, const std::string& clipBytes, QTemporaryDir& settingsDir)
{
    Log::setQuiet(true);
    server.respond("/clip.mp4", FakeResponse::ok(clipBytes, "video/mp4"));
    server.respond("/api/v1/trending", FakeResponse::ok("[]"));
    server.respond("/api/v1/videos/clip",
                   FakeResponse::ok(R"({"videoId":"clip","title":"Clip","author":"Bench","formatStreams":[{"url":")"
                                    + server.url("/clip.mp4") + R"("}]})"));
    UserDefaults::setStandardPath(settingsDir.filePath("defaults.json").toStdString());
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setString(AppDelegate::kApiEndpointKey, server.url("/api/v1"));
    defaults.setInteger(AppDelegate::kBackendKey, 0);
    defaults.setInteger(AppDelegate::kDefResKey, 1);
    Config config = AppConfig::defaults();
    config.setValue(AppConfig::kDefaultApiEndpoint, server.url("/api/v1"));
    config.setValue(AppConfig::kFixedInvidiousBase, server.baseUrl());
    config.setValue(AppConfig::kWevidiEndpoint, server.baseUrl());
    config.setValue(AppConfig::kOpenIdConfigurationUrl, server.url("/.well-known/openid-configuration"));
    config.setValue(AppConfig::kDataApiBase, server.url("/youtube/v3"));
    AppConfig::setShared(std::move(config));

    Window* window = WindowMain::launch(Idiom::Phone);
    if (!window)
        return nullptr;
    RunLoop::drain();
    auto* tabs = MainLayout::tabBarController(window);
    auto* nav = tabs ? dynamic_cast<NavigationController*>(tabs->viewControllers()[MainLayout::kTrendingTab].get()) : nullptr;
    if (nav && AppDelegate::shared())
        AppDelegate::shared()->setNavigationController(nav);
    return nav;
}

// Makes a clip of the given length and rate with ffmpeg and launches against server with
// it, as launchAgainst does. Returns nullptr, having said why on stderr, when either fails.
inline NavigationController* launchWithClip(FakeServer& server, QTemporaryDir& settingsDir, double seconds,
                                            int framesPerSecond)
{
    test::TestClip clip(seconds, framesPerSecond);
    if (!clip.ok()) {
        std::fprintf(stderr, "no clip: %s\n", clip.problem().c_str());
        return nullptr;
    }
    NavigationController* nav = launchAgainst(server, clip.bytes(), settingsDir);
    if (!nav)
        std::fprintf(stderr, "the application did not launch\n");
    return nav;
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace quill::bench
