/*
 * Reads channels out of a three-column CSV file. The first record is tested to tell a header from
 * a channel, then each remaining record yields one channel, its id taken from the first column or
 * else from the address in the second. The first bad record drops what was gathered and returns an
 * error.
 */
#include "library/TakeoutSubscriptions.h"

#include "library/ChannelAddress.h"
#include "library/CsvReader.h"

namespace quill {
namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // A first match guarantees a last one, so the length is at least 1: for " a " both are at
    // index 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

ImportedChannels TakeoutSubscriptions::read(std::string_view text)
{
    CsvReader::Problem problem;
    const auto records = CsvReader::records(text, &problem);
    if (!records)
        return ImportedChannels::failure(kFormat, "line " + std::to_string(problem.line) + ": " + problem.message);
    if (records->empty())
        return ImportedChannels::failure(kFormat, "the file holds no lines");

    ImportedChannels result;
    result.format = kFormat;
    // The header names the columns in the account's language: the first line is one unless
    // it holds a channel id and an address, as every channel's line does.
    const auto& head = records->front().fields;
    // The id test alone would not do, since a one-word heading such as "Kanal" passes it; "Channel
    // Id" already fails at its space. A line with a single column has no address to test and is
    // judged by the id alone.
    const bool channelLine = FollowedChannel::isChannelId(trimmed(head[0]))
        && (head.size() < 2 || head[1].find("://") != std::string::npos);
    const std::size_t first = channelLine ? 0 : 1;
    for (std::size_t i = first; i < records->size(); ++i) {
        const CsvReader::Record& record = (*records)[i];
        // Columns that a short record lacks read as empty, so a line holding just an id is
        // accepted without a name.
        const auto field = [&](std::size_t column) {
            return column < record.fields.size() ? trimmed(record.fields[column]) : std::string();
        };
        const std::string line = "line " + std::to_string(record.line) + ": ";
        std::string id = field(0);
        if (id.empty())
            id = ChannelAddress::channelIdIn(field(1)).value_or("");
        if (id.empty())
            return ImportedChannels::failure(kFormat, line + "no channel id (expected \"Channel Id,Channel Url,Channel Title\")");
        if (!FollowedChannel::isChannelId(id))
            return ImportedChannels::failure(kFormat, line + ImportedChannels::quoted(id) + " is not a channel id");
        FollowedChannel channel;
        channel.channelId = id;
        channel.name = field(2);
        result.channels.push_back(std::move(channel));
    }
    return result;
}

} // namespace quill
