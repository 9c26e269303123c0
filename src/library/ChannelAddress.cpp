/*
 * Pulls a channel id out of a web address, trying the path before the query, and builds the page
 * address from an id.
 */
#include "library/ChannelAddress.h"

#include "library/FollowedChannel.h"

namespace quill {
namespace {

// The text from start up to the next '/', '?', '#' or '&' (or the end).
std::string_view segmentFrom(std::string_view text, std::size_t start)
{
    const std::size_t end = text.find_first_of("/?#&", start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::optional<std::string> validId(std::string_view candidate)
{
    if (!FollowedChannel::isChannelId(candidate))
        return std::nullopt;
    return std::string(candidate);
}

} // namespace

std::optional<std::string> ChannelAddress::channelIdIn(std::string_view address)
{
    const std::size_t query = address.find('?');
    const std::string_view path = address.substr(0, query);
    constexpr std::string_view kChannelPath = "/channel/";
    // A path match settles the answer: if its segment is no valid id, the query is not tried.
    if (const std::size_t at = path.find(kChannelPath); at != std::string_view::npos)
        return validId(segmentFrom(path, at + kChannelPath.size()));
    if (query == std::string_view::npos)
        return std::nullopt;
    constexpr std::string_view kChannelParameter = "channel_id=";
    // at stands on '?' first and then on each '&', so the name is compared only at the start of a
    // parameter: in ?a=1&channel_id=X the second round matches, while ?my_channel_id=X never does.
    for (std::size_t at = query; at != std::string_view::npos && at + 1 < address.size(); at = address.find('&', at + 1)) {
        if (address.substr(at + 1, kChannelParameter.size()) == kChannelParameter)
            return validId(segmentFrom(address, at + 1 + kChannelParameter.size()));
    }
    return std::nullopt;
}

std::string ChannelAddress::pageURL(std::string_view channelId)
{
    return "https://www.youtube.com/channel/" + std::string(channelId);
}

} // namespace quill
