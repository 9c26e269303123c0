#pragma once

#include "demo/DemoCatalogue.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace quill {

// Video records of the sample catalogue in the shapes the real services send them.
// Pure functions; any thread.
class DemoRecords {
public:
    DemoRecords() = delete;

    // Where a record's addresses point.
    struct Addresses {
        std::string origin;         // "http://127.0.0.1:PORT": thumbnails and clips live here
        bool pathOnlyThumbnails = false; // "/vi/ID/hqdefault.jpg" as some Invidious instances send
        std::string clips; // where the clips are ("http://127.0.0.1:PORT/clips/"); empty: no streams
    };

    // The thumbnail address of a video (quality name as Invidious has it: "hqdefault", ...).
    static std::string thumbnailPath(const DemoVideo& video, const std::string& quality);
    static std::string channelThumbnailPath(const DemoChannel& channel);

    // Invidious: a list entry (trending, search, popular, top, channel videos) and the
    // one-video record (with "formatStreams", "adaptiveFormats" and "captions": the sound
    // first, then pictures only, as real instances list them).
    static JsonObject invidiousEntry(const DemoVideo& video, const Addresses& addresses);
    static JsonObject invidiousVideo(const DemoVideo& video, const Addresses& addresses);
    static JsonArray invidiousList(const std::vector<const DemoVideo*>& videos, const Addresses& addresses);

    // Wevidi: a list entry and the one-video record (with "sources").
    static JsonObject wevidiEntry(const DemoVideo& video, const Addresses& addresses);
    static JsonObject wevidiVideo(const DemoVideo& video, const Addresses& addresses);
    static JsonObject wevidiList(const std::vector<const DemoVideo*>& videos, const Addresses& addresses);

    // The caption tracks of every video: label and language code.
    struct CaptionTrack {
        const char* label;
        const char* language;
    };
    static const std::vector<CaptionTrack>& captionTracks();
    // A video's captions in WebVTT, covering the clips' length.
    static std::string captionsText(const DemoVideo& video, const CaptionTrack& track);
};

} // namespace quill
