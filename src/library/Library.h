#pragma once

#include <filesystem>
#include <optional>

namespace quill {

class FollowedChannels;
class WatchHistory;

// The process's library: the folder of its files (DataDirectory unless setFolder chose
// another before the first use: the demo and the tests use a temporary one) and the stores
// kept there. The stores are made on first use, never at launch. Without a folder they read
// as empty and refuse every change (with a log line). Any thread.
class Library {
public:
    Library() = delete;

    static void setFolder(const std::filesystem::path& folder);
    static std::optional<std::filesystem::path> folder();

    static WatchHistory& history();
    static FollowedChannels& channels();
};

} // namespace quill
