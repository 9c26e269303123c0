#pragma once

#include "library/FollowedChannel.h"
#include "library/ImportedChannels.h"

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The subscriptions export of NewPipe (and of the clients that share its shape): a JSON
// object whose "subscriptions" list holds one object per channel with "service_id" (0 is
// YouTube), "url" (the channel's page) and "name". Class functions only; any thread.
class NewPipeSubscriptions {
public:
    NewPipeSubscriptions() = delete;

    static constexpr const char* kFormat = "NewPipe JSON";
    static constexpr int kYouTubeService = 0;

    // Entries of other services are skipped (counted); an entry without a "url" that names a
    // channel, or that is no object, makes the whole file wrong. An absent "service_id"
    // counts as YouTube.
    static ImportedChannels read(std::string_view text);
    // The export: every channel as a YouTube entry with its page address and name.
    static std::string write(const std::vector<FollowedChannel>& channels);
};

} // namespace quill
