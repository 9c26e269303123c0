#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// One followed channel as channels.json keeps it: its id, its name, the address of its
// avatar ("" when unknown) and when it was followed (seconds since the epoch).
struct FollowedChannel {
    static constexpr const char* kChannelIdKey = "channelId";
    static constexpr const char* kNameKey = "name";
    static constexpr const char* kAvatarKey = "avatar";
    static constexpr const char* kFollowedAtKey = "followedAt";

    std::string channelId;
    std::string name;
    std::string avatar;
    std::int64_t followedAt = 0;

    JsonValue toJson() const;
    // nullopt for anything but an object whose "channelId" is a channel id (isChannelId).
    static std::optional<FollowedChannel> fromJson(const JsonValue& value);

    // A channel identifier as the catalogues write them ("UC" and 22 more): 1 to 64 letters,
    // digits, '-' and '_'. Nothing else is followed, imported or put into a request path.
    static bool isChannelId(std::string_view text);
};

} // namespace quill
