/*
 * Reads channels out of a NewPipe subscriptions export and writes one. Reading walks the list in
 * order and gives up at the first malformed entry, so a caller gets either every usable channel or
 * none. Ids are taken from the page addresses, and writing turns them back into such addresses;
 * the avatar and the time of following do not travel in this format.
 */
#include "library/NewPipeSubscriptions.h"

#include "library/ChannelAddress.h"

namespace quill {
namespace {

constexpr const char* kSubscriptionsKey = "subscriptions";
constexpr const char* kServiceKey = "service_id";
constexpr const char* kUrlKey = "url";
constexpr const char* kNameKey = "name";

} // namespace

ImportedChannels NewPipeSubscriptions::read(std::string_view text)
{
    const std::optional<JsonValue> document = Json::parse(text);
    if (!document)
        return ImportedChannels::failure(kFormat, "the file is not valid JSON");
    const JsonValue* list = Json::find(*document, kSubscriptionsKey);
    if (!list || !list->is_array())
        return ImportedChannels::failure(kFormat, "the file has no \"subscriptions\" list");

    ImportedChannels result;
    result.format = kFormat;
    std::size_t number = 0;
    for (const JsonValue& entry : list->get_array()) {
        // Counts from 1 and includes skipped entries, so the number in a message matches the
        // entry's place in the file's list.
        const std::string where = "entry " + std::to_string(++number) + " of \"subscriptions\": ";
        if (!entry.is_object())
            return ImportedChannels::failure(kFormat, where + "not an object");
        const JsonValue* service = Json::find(entry, kServiceKey);
        if (service && !service->is_number())
            return ImportedChannels::failure(kFormat, where + "\"service_id\" is not a number");
        // This has to come before the address is looked at: another service's address need not
        // name a channel id, and would otherwise fail the whole file. An entry without the key
        // passes both service checks.
        if (service && Json::integerValue(*service) != kYouTubeService) {
            ++result.skipped; // another service's channel (a sound or video site of its own)
            continue;
        }
        const auto* url = Json::findString(entry, kUrlKey);
        if (!url)
            return ImportedChannels::failure(kFormat, where + "no \"url\"");
        const std::optional<std::string> id = ChannelAddress::channelIdIn(*url);
        if (!id)
            return ImportedChannels::failure(kFormat, where + ImportedChannels::quoted(*url) + " names no channel id");
        FollowedChannel channel;
        channel.channelId = *id;
        // A missing name is no error. It stays empty, and FollowedChannels fills it in when the
        // channel arrives again with one.
        if (const auto* name = Json::findString(entry, kNameKey))
            channel.name = std::string(*name);
        result.channels.push_back(std::move(channel));
    }
    return result;
}

// Keeps the order given and does not check the ids. An empty vector still gives a complete
// document with an empty list.
std::string NewPipeSubscriptions::write(const std::vector<FollowedChannel>& channels)
{
    JsonArray list;
    for (const FollowedChannel& channel : channels)
        list.push_back(JsonObject{{kServiceKey, kYouTubeService},
                                  {kUrlKey, ChannelAddress::pageURL(channel.channelId)},
                                  {kNameKey, channel.name}});
    // The version fields NewPipe writes in its own exports, with values of a release whose
    // import reads this shape.
    const JsonObject document{{"app_version", "0.24.1"}, {"app_version_int", 990}, {kSubscriptionsKey, std::move(list)}};
    return Json::serialize(document) + "\n";
}

} // namespace quill
