/*
 * Turns a followed channel into a JSON object and back, and decides which strings pass as channel
 * ids. Reading is strict about the id alone: a missing name or avatar becomes an empty string,
 * while a bad id rejects the whole entry. Writing does not check the id.
 */
#include "library/FollowedChannel.h"

#include <algorithm>

namespace quill {
namespace {

std::string stringAt(const JsonValue& object, const char* key)
{
    const auto* text = Json::findString(object, key);
    return text ? std::string(*text) : std::string();
}

} // namespace

JsonValue FollowedChannel::toJson() const
{
    return JsonObject{
        {kChannelIdKey, channelId},
        {kNameKey, name},
        {kAvatarKey, avatar},
        {kFollowedAtKey, followedAt},
    };
}

std::optional<FollowedChannel> FollowedChannel::fromJson(const JsonValue& value)
{
    FollowedChannel channel;
    channel.channelId = stringAt(value, kChannelIdKey);
    if (!isChannelId(channel.channelId))
        return std::nullopt;
    channel.name = stringAt(value, kNameKey);
    channel.avatar = stringAt(value, kAvatarKey);
    channel.followedAt = Json::integerValue(Json::find(value, kFollowedAtKey));
    return channel;
}

bool FollowedChannel::isChannelId(std::string_view text)
{
    constexpr std::size_t kMaxLength = 64;
    if (text.empty() || text.size() > kMaxLength)
        return false;
    // Plain ASCII ranges, unlike std::isalnum, do not depend on the locale and simply refuse a
    // char with a negative value.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace quill
