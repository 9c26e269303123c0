/*
 * Collects channels from the outline elements of an OPML document. The elements are visited as one
 * flat sequence, so the folder an outline sits in plays no part and is not kept. The first damaged
 * channel feed ends the reading with an error that names its line.
 */
#include "library/OpmlSubscriptions.h"

#include "library/ChannelAddress.h"
#include "platform/foundation/XmlReader.h"

namespace quill {

ImportedChannels OpmlSubscriptions::read(std::string_view text)
{
    XmlReader::Problem problem;
    const auto elements = XmlReader::elements(text, &problem);
    if (!elements)
        return ImportedChannels::failure(kFormat, "line " + std::to_string(problem.line) + ": " + problem.message);
    // The comparison is case-sensitive, so a root of <OPML> is refused.
    if (elements->front().name != "opml")
        return ImportedChannels::failure(kFormat, "the root element is <" + elements->front().name + ">, not <opml>");

    ImportedChannels result;
    result.format = kFormat;
    for (const XmlElement& element : *elements) {
        if (element.name != "outline")
            continue;
        const std::string* feed = element.attribute("xmlUrl");
        if (!feed)
            continue; // a folder of outlines
        const std::string line = "line " + std::to_string(element.line) + ": ";
        const std::optional<std::string> id = ChannelAddress::channelIdIn(*feed);
        if (!id) {
            // An address shaped like a channel feed but without a usable id is an error, as
            // counting it as skipped would hide a lost subscription.
            if (feed->find("channel_id=") != std::string::npos || feed->find("/channel/") != std::string::npos)
                return ImportedChannels::failure(kFormat, line + "the feed " + ImportedChannels::quoted(*feed) + " names no channel id");
            ++result.skipped; // another kind of feed
            continue;
        }
        FollowedChannel channel;
        channel.channelId = *id;
        // An empty title counts as absent: title="" with text="Music" gives "Music".
        if (const std::string* title = element.attribute("title"); title && !title->empty())
            channel.name = *title;
        else if (const std::string* label = element.attribute("text"))
            channel.name = *label;
        result.channels.push_back(std::move(channel));
    }
    return result;
}

} // namespace quill
