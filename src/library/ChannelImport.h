#pragma once

#include "library/ImportedChannels.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quill {

class FollowedChannels;

// Bringing followed channels in from another client's file and out to one: import reads a
// Takeout subscriptions.csv, a NewPipe subscriptions.json or an OPML feed list (told apart
// by their contents) and follows every channel in one write, duplicates merged; a file that
// is wrong in any line or entry imports nothing. Export writes the followed channels in the
// NewPipe JSON shape, atomically (mode 0600). Class functions only; any thread.
class ChannelImport {
public:
    ChannelImport() = delete;

    // The channels of a file's contents, by the format its first character shows: '{' or
    // '[' JSON, '<' OPML, anything else CSV.
    static ImportedChannels read(std::string_view text);

    struct Outcome {
        bool ok = false;
        std::string message; // one line for the user: what was done, or what is wrong and where
    };
    static Outcome importFile(const std::filesystem::path& file, FollowedChannels& store);
    static Outcome exportFile(const std::filesystem::path& file, const FollowedChannels& store);
};

} // namespace quill
