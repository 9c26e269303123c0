#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill {

// Channel addresses in the files other clients exchange. Class functions only; any thread.
class ChannelAddress {
public:
    ChannelAddress() = delete;

    // The channel id an address names: the path segment after "/channel/" (a channel page on
    // YouTube or an Invidious instance), or the "channel_id" query value (a channel's feed).
    // nullopt when it names none, or nothing that is a channel id (FollowedChannel::isChannelId).
    static std::optional<std::string> channelIdIn(std::string_view address);
    // "https://www.youtube.com/channel/<id>".
    static std::string pageURL(std::string_view channelId);
};

} // namespace quill
