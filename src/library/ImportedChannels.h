#pragma once

#include "library/FollowedChannel.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// What reading a subscriptions file gave: the channels in the file's order (the same id may
// appear more than once), or, when the file is wrong, a message naming the line or entry
// and no channels at all. skipped counts entries of other services or feeds that are no
// channel's, which the file may hold and which are left out on purpose.
struct ImportedChannels {
    std::string format; // "Takeout CSV", "NewPipe JSON", "OPML"
    std::vector<FollowedChannel> channels;
    std::string error;
    std::size_t skipped = 0;

    bool ok() const { return error.empty(); }

    static ImportedChannels failure(std::string format, std::string error)
    {
        ImportedChannels result;
        result.format = std::move(format);
        result.error = std::move(error);
        return result;
    }

    // Text from the file as a message shows it: in double quotes, cut after 60 bytes (at a
    // character boundary), control characters as '?'.
    static std::string quoted(std::string_view text)
    {
        constexpr std::size_t kShown = 60;
        std::string shown;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (shown.size() >= kShown && (byte & 0xC0) != 0x80) {
                shown += "...";
                break;
            }
            shown += byte < 0x20 || byte == 0x7F ? '?' : text[i];
        }
        return "\"" + shown + "\"";
    }
};

} // namespace quill
