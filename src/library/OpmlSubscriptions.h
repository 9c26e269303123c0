#pragma once

#include "library/ImportedChannels.h"

#include <string_view>

namespace quill {

// An OPML file of channel feeds, as feed readers and clients export subscriptions: an
// <opml> root whose <outline> elements carry the feed address in "xmlUrl" and the name in
// "title" or "text". Feeds whose address names a channel id ("channel_id=" or "/channel/")
// are taken; other feeds (no channel's) are skipped and counted; a YouTube channel feed
// whose id is no channel id makes the whole file wrong. A file that is not well-formed XML
// is wrong. Class functions only; any thread.
class OpmlSubscriptions {
public:
    OpmlSubscriptions() = delete;

    static constexpr const char* kFormat = "OPML";

    static ImportedChannels read(std::string_view text);
};

} // namespace quill
