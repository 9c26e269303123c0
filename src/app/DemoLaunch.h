#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quill {

class DemoServices;

// `quill --demo`: the sample services in this process, and the process pointed at them — the
// configuration (every address, the demo client id and secret, the Wevidi key and user id),
// the settings store (which the caller has already moved to a temporary file: apiEndpoint,
// backend 0, favourites), and a token store in memory. Never touches the user's own files or
// keyring. Main thread, before the launch.
class DemoLaunch {
public:
    DemoLaunch() = delete;

    // The favourites the demo starts with: this many ids of the sample catalogue.
    static constexpr std::size_t kSeededFavorites = 4;
    static std::vector<std::string> seededFavorites();

    // Starts the services (clips made in the background when makeClips) and configures the
    // process. nullptr when they cannot start (a line on err). The services must outlive
    // the application's run.
    static std::unique_ptr<DemoServices> start(bool makeClips, std::ostream& err);
};

} // namespace quill
