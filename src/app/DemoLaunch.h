#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quill {

class DemoServer;

// `quill --demo`: the sample services in this process, and the process pointed at them — the
// configuration (every address, the demo client id and secret, the Wevidi key and user id),
// the settings store (which the caller has already moved to a temporary file: apiEndpoint,
// backend 0, favourites), the library (whose folder the caller has moved there too: a short
// watch history and two followed channels), and a token store in memory. Never touches the
// user's own files or keyring. Main thread, before the launch.
class DemoLaunch {
public:
    DemoLaunch() = delete;

    // The favourites the demo starts with: this many of the catalogue's ids, most viewed first.
    static constexpr std::size_t kSeededFavorites = 4;
    static std::vector<std::string> seededFavorites(const std::vector<std::string>& mostViewedIds);

    struct Setup {
        bool makeClips = true;     // make missing sample clips (ffmpeg, in the background)
        bool waitForClips = false; // and wait for them before returning (a video played at launch)
        bool signedIn = false;     // the demo account signed in: its tokens in the token store
    };

    // Starts the services (loading their module) and configures the process. nullptr when
    // they cannot start (a line on err). The services must outlive the application's run.
    static std::unique_ptr<DemoServer> start(const Setup& setup, std::ostream& err);
};

} // namespace quill
