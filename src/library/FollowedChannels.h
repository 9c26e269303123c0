#pragma once

#include "library/FollowedChannel.h"
#include "library/StoredEntryList.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// The channels followed without an account, in the order they were followed. Kept in
// channels.json in the library folder as a JSON list of FollowedChannel objects, one per
// channel id, written as LockedJsonFile writes: under a lock, atomically, mode 0600; a file
// that is no such list is moved aside and a new one started. Every successful change posts
// kDidChangeNotification (sender: this store) on the changing thread. Thread-safe.
class FollowedChannels {
public:
    static constexpr const char* kFileName = "channels.json";
    static constexpr const char* kDidChangeNotification = "QuillFollowedChannelsDidChangeNotification";

    explicit FollowedChannels(std::filesystem::path file);

    const std::filesystem::path& path() const { return list_.path(); }

    // Empty when none are followed or the file could not be read.
    std::vector<FollowedChannel> channels() const;
    bool isFollowed(const std::string& channelId) const;

    // Appends the channel unless its id is followed already (then its name and avatar are
    // filled in where they were empty). False when not written or not a channel id.
    bool follow(const FollowedChannel& channel);
    bool unfollow(const std::string& channelId);

    struct MergeResult {
        std::size_t added = 0;
        std::size_t alreadyFollowed = 0;
    };
    // Follows every channel of the list that is not followed yet, in the list's order, in
    // one write; an id the list holds twice counts once. nullopt when not written.
    std::optional<MergeResult> merge(const std::vector<FollowedChannel>& channels);

private:
    // One entry per id, as a hand-edited file might not have it.
    static std::vector<FollowedChannel> merged(const std::vector<FollowedChannel>& channels);
    bool change(const std::function<bool(std::vector<FollowedChannel>&)>& edit);

    StoredEntryList<FollowedChannel> list_;
};

} // namespace quill
