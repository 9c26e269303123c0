#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// One channel of the sample catalogue.
struct DemoChannel {
    std::string id;   // "UC" + 22 characters, as the real identifiers
    std::string name;
    std::uint32_t colour; // 0xRRGGBB, the field its thumbnails are drawn on
};

// One video of the sample catalogue.
struct DemoVideo {
    std::string id; // 11 characters
    std::string title;
    std::size_t channel; // index into DemoCatalogue::channels()
    std::int64_t lengthSeconds;
    std::int64_t viewCount;
    std::int64_t published; // seconds since the epoch
};

// The built-in sample catalogue: about forty videos across six channels, with durations from
// seconds to over an hour and views from tens to millions, and further channels that exist
// only as subscriptions (so the subscription list has more than one page). Immutable
// constants; any thread.
class DemoCatalogue {
public:
    DemoCatalogue() = delete;

    static const std::vector<DemoChannel>& channels();
    static const std::vector<DemoVideo>& videos();
    // Every subscribed channel: the catalogue's own channels and the subscription-only ones.
    static const std::vector<DemoChannel>& subscribedChannels();

    static const DemoVideo* video(std::string_view id);
    static const DemoChannel* channel(std::string_view id);

    // The trending order (a fixed mix), the most viewed first, and a channel's videos (newest first).
    static std::vector<const DemoVideo*> trending();
    static std::vector<const DemoVideo*> mostViewed();
    static std::vector<const DemoVideo*> videosOf(std::string_view channelId);
    // Videos whose title or channel name holds every word of text (case-insensitive), in
    // catalogue order; empty text matches nothing.
    static std::vector<const DemoVideo*> search(std::string_view text);
    // Up to ten lower-case titles and channel names that begin with text (case-insensitive;
    // also a word inside a title), the titles first; empty text gives none.
    static std::vector<std::string> suggestions(std::string_view text);

    // The field colour of a video's thumbnail (0xRRGGBB): a shade of its channel's colour.
    static std::uint32_t thumbnailColour(const DemoVideo& video);

    static std::string lowercase(std::string_view text);
};

} // namespace quill
