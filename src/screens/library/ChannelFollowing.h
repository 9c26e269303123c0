#pragma once

#include "library/FollowedChannel.h"

#include <string>

namespace quill {

// The Follow / Unfollow control of a channel, as the detail screen and the channel videos
// screen show it: the title says what a press does, and a press follows the channel (now)
// or stops following it in the process's followed channels (Library::channels()).
// Class functions only; main thread.
class ChannelFollowing {
public:
    ChannelFollowing() = delete;

    static constexpr const char* kFollowTitle = "Follow";
    static constexpr const char* kUnfollowTitle = "Unfollow";

    static bool isFollowed(const std::string& channelId);
    // The title for a channel followed or not.
    static const char* title(bool followed);
    // Unfollows a followed channel, follows another (followedAt: now). Returns whether it is
    // followed afterwards, as the store says.
    static bool toggle(const FollowedChannel& channel);
};

} // namespace quill
