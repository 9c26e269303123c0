/*
 * Reads and flips a channel's followed state directly in the shared store, keeping no state of its
 * own.
 */
#include "screens/library/ChannelFollowing.h"

#include "library/FollowedChannels.h"
#include "library/Library.h"

#include <chrono>

namespace quill {

bool ChannelFollowing::isFollowed(const std::string& channelId)
{
    return Library::channels().isFollowed(channelId);
}

const char* ChannelFollowing::title(bool followed)
{
    return followed ? kUnfollowTitle : kFollowTitle;
}

bool ChannelFollowing::toggle(const FollowedChannel& channel)
{
    FollowedChannels& store = Library::channels();
    if (store.isFollowed(channel.channelId)) {
        store.unfollow(channel.channelId);
    } else {
        // Works on a copy because the argument is const; its followedAt is replaced by the current
        // time in whole seconds since the epoch.
        FollowedChannel followed = channel;
        followed.followedAt = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        store.follow(followed);
    }
    // Asked again, so a change that did not take effect is reported truthfully.
    return store.isFollowed(channel.channelId);
}

} // namespace quill
