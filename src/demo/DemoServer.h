#pragma once

#include "platform/foundation/Config.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quill {

// The built-in sample services as the program sees them. Their implementation (DemoServices,
// with its HTTP server and the libraries under it) is built as a module that
// DemoServicesLoader loads on first use, so that none of it is on the launch path of a
// program that never runs the demo. Made and destroyed on one thread; the getters may be
// called from any thread.
class DemoServer {
public:
    static constexpr int kDefaultPort = 8917; // quill demo-services without --port
    static constexpr std::chrono::seconds kDefaultPollInterval{5};
    struct Options {
        int port = 0;                          // 0: any free port
        std::filesystem::path dataFolder;      // the clips' folder; empty: the cache folder
        bool makeClips = true;                 // make missing clips with ffmpeg (on a thread of its own)
        std::chrono::seconds pollInterval = kDefaultPollInterval; // the device sign-in's polling interval
    };

    // The tokens a completed device sign-in leaves in the token store.
    struct Tokens {
        std::string accessToken;
        std::string refreshToken;
    };

    virtual ~DemoServer() = default;

    // False when the port could not be bound (problem() says why); nothing is served then.
    virtual bool isRunning() const = 0;
    virtual const std::string& problem() const = 0;
    virtual int port() const = 0;

    virtual std::string origin() const = 0; // "http://127.0.0.1:PORT"
    std::string invidiousApi() const { return origin() + "/api/v1"; }
    std::string pathOnlyInvidiousApi() const { return origin() + "/alt/api/v1"; }
    std::string openIdConfigurationUrl() const { return origin() + "/.well-known/openid-configuration"; }
    std::string dataApiBase() const { return origin() + "/youtube/v3/"; }
    std::string verificationUrl() const { return origin() + "/device"; }
    // Every configuration value (AppConfig keys) pointing at these services, with the demo's
    // client id and secret and Wevidi key and user id.
    virtual Config configuration() const = 0;

    // The folder of the sample clips (empty when no cache folder is known), and whether they
    // are there to be served.
    virtual std::filesystem::path clipFolder() const = 0;
    virtual bool clipsReady() const = 0;
    // Blocks until the clip maker (if any) has finished; true when the clips exist.
    virtual bool waitForClips() = 0;

    // The ids of the sample catalogue's videos, the most viewed first.
    virtual std::vector<std::string> mostViewedIds() const = 0;
    // Signs the demo account in as an approved device sign-in would: tokens the services'
    // token endpoint and Data API accept.
    virtual Tokens signIn() = 0;
};

// The module's entry points (extern "C", looked up by name).
inline constexpr int kDemoServicesAbiVersion = 1;
inline constexpr const char* kDemoServicesAbiSymbol = "quill_demo_services_abi";
inline constexpr const char* kDemoServicesCreateSymbol = "quill_demo_services_create";
inline constexpr const char* kDemoServicesApproveSymbol = "quill_demo_services_approve";
using DemoServicesAbiFunction = int (*)();
// New services (the caller owns them); never nullptr.
using DemoServicesCreateFunction = DemoServer* (*)(const DemoServer::Options& options);
// Approves a user code on services running on port: the HTTP status (200 approved, 404 no
// such pending code), or 0 when nothing answered there.
using DemoServicesApproveFunction = int (*)(int port, const char* userCode);

} // namespace quill
