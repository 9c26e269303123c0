#pragma once

#include "demo/DemoAccount.h"
#include "demo/DemoServer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// The sample services on one HTTP port of 127.0.0.1, answering as the real ones do:
//   /api/v1/...           Invidious (trending, popular, top, search, search/suggestions,
//                         videos/ID, captions/ID?label=, channels/ID/videos)
//   /alt/api/v1/...       the same instance sending path-only thumbnail addresses
//   /api?key=&uid=&action= Wevidi
//   /.well-known/openid-configuration, /device/code, /token, /revoke   Google's account service
//   /device               the verification page; /device/approve?code=  /device/deny?code=
//   /youtube/v3/subscriptions   the Data API
//   /vi/ID/NAME.jpg, /ggpht/ID.png   drawn thumbnails;  /clips/NAME   the sample clips
// Serves on its own threads from construction to destruction. Thread-safe.
class DemoServices final : public DemoServer {
public:
    // The Wevidi credentials the services accept (the key as stored: 84 characters, already
    // percent-encoded; the user id: 11 letters).
    static constexpr const char* kWevidiKey =
        "demo%2Bkey%2Fquill0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    static constexpr const char* kWevidiUserId = "quilldemoid";

    using Options = DemoServer::Options;

    explicit DemoServices(Options options);
    DemoServices() : DemoServices(Options{}) {}
    ~DemoServices() override;
    DemoServices(const DemoServices&) = delete;
    DemoServices& operator=(const DemoServices&) = delete;

    bool isRunning() const override;
    const std::string& problem() const override;
    int port() const override;
    std::string origin() const override;
    Config configuration() const override;
    std::filesystem::path clipFolder() const override;
    bool clipsReady() const override;
    bool waitForClips() override;
    std::vector<std::string> mostViewedIds() const override;
    Tokens signIn() override;

    DemoAccount& account();

    // Approves a user code on services running on port (quill demo-services approve).
    // Returns the HTTP status (200 approved, 404 no such pending code), or 0 when nothing
    // answered there.
    static int approveOnPort(int port, const std::string& userCode);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quill
