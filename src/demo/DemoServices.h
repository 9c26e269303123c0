#pragma once

#include "demo/DemoAccount.h"
#include "platform/foundation/Config.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace quill {

// The sample services on one HTTP port of 127.0.0.1, answering as the real ones do:
//   /api/v1/...           Invidious (trending, popular, top, search, search/suggestions,
//                         videos/ID, channels/ID/videos)
//   /alt/api/v1/...       the same instance sending path-only thumbnail addresses
//   /api?key=&uid=&action= Wevidi
//   /.well-known/openid-configuration, /device/code, /token, /revoke   Google's account service
//   /device               the verification page; /device/approve?code=  /device/deny?code=
//   /youtube/v3/subscriptions   the Data API
//   /vi/ID/NAME.jpg, /ggpht/ID.png   drawn thumbnails;  /clips/NAME.mp4   the sample clips
// Serves on its own threads from construction to destruction. Thread-safe.
class DemoServices {
public:
    static constexpr int kDefaultPort = 8917;
    // The Wevidi credentials the services accept (the key as stored: 84 characters, already
    // percent-encoded; the user id: 11 letters).
    static constexpr const char* kWevidiKey =
        "demo%2Bkey%2Fquill0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    static constexpr const char* kWevidiUserId = "quilldemoid";

    struct Options {
        int port = 0;                          // 0: any free port
        std::filesystem::path dataFolder;      // the clips' folder; empty: DemoClips::defaultFolder()
        bool makeClips = true;                 // make missing clips with ffmpeg (on a thread of its own)
        std::chrono::seconds pollInterval = DemoAccount::kDefaultInterval;
    };

    explicit DemoServices(Options options);
    DemoServices() : DemoServices(Options{}) {}
    ~DemoServices();
    DemoServices(const DemoServices&) = delete;
    DemoServices& operator=(const DemoServices&) = delete;

    // False when the port could not be bound (problem() says why); nothing is served then.
    bool isRunning() const;
    const std::string& problem() const;
    int port() const;

    std::string origin() const; // "http://127.0.0.1:PORT"
    std::string invidiousApi() const { return origin() + "/api/v1"; }
    std::string pathOnlyInvidiousApi() const { return origin() + "/alt/api/v1"; }
    std::string openIdConfigurationUrl() const { return origin() + "/.well-known/openid-configuration"; }
    std::string dataApiBase() const { return origin() + "/youtube/v3/"; }
    std::string verificationUrl() const { return origin() + "/device"; }
    // Every configuration value (AppConfig keys) pointing at these services, with the demo's
    // client id and secret and Wevidi key and user id.
    Config configuration() const;

    DemoAccount& account();
    // Blocks until the clip maker (if any) has finished; true when the clips exist.
    bool waitForClips();

    // Approves a user code on services running on port (quill demo-services approve).
    // Returns the HTTP status (200 approved, 404 no such pending code), or 0 when nothing
    // answered there.
    static int approveOnPort(int port, const std::string& userCode);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quill
