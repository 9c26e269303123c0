/*
 * Keeps one entry per channel id on top of a stored list that may hold duplicates. Reads fold that
 * list through merged(), and edits go through change(), which folds it the same way first, so
 * following, unfollowing and importing see unique ids. An edit answers whether it altered the
 * list, and that answer decides whether the file is written and the notification posted.
 */
#include "library/FollowedChannels.h"

#include <algorithm>

namespace quill {
namespace {

// Adds channel to list, or completes the entry of its id; true when list changed.
bool addOrComplete(std::vector<FollowedChannel>& list, const FollowedChannel& channel, bool* added)
{
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const FollowedChannel& c) { return c.channelId == channel.channelId; });
    if (found == list.end()) {
        list.push_back(channel);
        if (added)
            *added = true;
        return true;
    }
    // Only blanks are filled: a stored name "A" stays when the channel arrives as "B", and
    // followedAt keeps its first value.
    bool changed = false;
    if (found->name.empty() && !channel.name.empty()) {
        found->name = channel.name;
        changed = true;
    }
    if (found->avatar.empty() && !channel.avatar.empty()) {
        found->avatar = channel.avatar;
        changed = true;
    }
    return changed;
}

} // namespace

FollowedChannels::FollowedChannels(std::filesystem::path file)
    : list_(std::move(file), "channels file", kDidChangeNotification, this)
{
}

std::vector<FollowedChannel> FollowedChannels::merged(const std::vector<FollowedChannel>& channels)
{
    std::vector<FollowedChannel> list;
    for (const FollowedChannel& channel : channels)
        addOrComplete(list, channel, nullptr);
    return list;
}

std::vector<FollowedChannel> FollowedChannels::channels() const
{
    return merged(list_.read());
}

bool FollowedChannels::isFollowed(const std::string& channelId) const
{
    const auto all = channels();
    return std::any_of(all.begin(), all.end(), [&](const FollowedChannel& c) { return c.channelId == channelId; });
}

bool FollowedChannels::change(const std::function<bool(std::vector<FollowedChannel>&)>& edit)
{
    return list_.change([&](std::vector<FollowedChannel>& list) {
        // Folding alone does not count as a change: when edit answers false, duplicates stay in
        // the file until an edit that answers true.
        list = merged(list);
        return edit(list);
    });
}

bool FollowedChannels::follow(const FollowedChannel& channel)
{
    if (!FollowedChannel::isChannelId(channel.channelId))
        return false;
    return change([&](std::vector<FollowedChannel>& list) { return addOrComplete(list, channel, nullptr); });
}

bool FollowedChannels::unfollow(const std::string& channelId)
{
    return change([&](std::vector<FollowedChannel>& list) {
        return std::erase_if(list, [&](const FollowedChannel& c) { return c.channelId == channelId; }) > 0;
    });
}

std::optional<FollowedChannels::MergeResult> FollowedChannels::merge(const std::vector<FollowedChannel>& channels)
{
    MergeResult result;
    const bool written = change([&](std::vector<FollowedChannel>& list) {
        // Reset inside the edit, so the counts describe a single run of it.
        result = {};
        bool changed = false;
        std::vector<std::string> seen;
        for (const FollowedChannel& channel : channels) {
            // Malformed ids and repeats enter neither count: for A, A, B with only B followed,
            // added is 1 and alreadyFollowed is 1.
            if (!FollowedChannel::isChannelId(channel.channelId)
                || std::find(seen.begin(), seen.end(), channel.channelId) != seen.end())
                continue;
            seen.push_back(channel.channelId);
            bool added = false;
            // The call stands left of || so that it runs for each channel; the other way round,
            // short-circuiting would stop adding after the first change.
            changed = addOrComplete(list, channel, &added) || changed;
            ++(added ? result.added : result.alreadyFollowed);
        }
        return changed;
    });
    if (!written)
        return std::nullopt;
    return result;
}

} // namespace quill
