/*
 * Turns catalogue videos into the JSON records of two video services. Each service has a list
 * entry, a fuller one-video record that starts from that entry and adds streams, and a list that
 * collects entries in the order given. The addresses passed in decide whether thumbnail links
 * carry the origin and which streams appear. Stream entries take their labels from
 * DemoClips::qualities() by position, so the clip addresses must follow the same order.
 */
#include "demo/DemoRecords.h"

#include "demo/DemoClips.h"

namespace quill {
namespace {

// The quality is the name given in the record, while the file is the name used in the address;
// they can differ, as with "high" and "hqdefault".
struct ThumbnailQuality {
    const char* quality;
    const char* file;
    int width;
    int height;
};

// Invidious's list, in its order: screens take fixed positions of it (2 and 3).
const ThumbnailQuality kThumbnails[] = {
    {"maxres", "maxres", 1280, 720}, {"maxresdefault", "maxresdefault", 1280, 720},
    {"sddefault", "sddefault", 640, 480}, {"high", "hqdefault", 480, 360},
    {"medium", "mqdefault", 320, 180}, {"default", "default", 120, 90},
    {"start", "1", 120, 90}, {"middle", "2", 120, 90}, {"end", "3", 120, 90},
};

std::string publishedText(std::int64_t published)
{
    // Relative to the catalogue's fixed newest moment, so answers stay the same between runs.
    const std::int64_t days = (1717200000 - published) / 86400;
    if (days < 1)
        return "today";
    if (days < 7)
        return std::to_string(days) + (days == 1 ? " day ago" : " days ago");
    if (days < 30)
        return std::to_string(days / 7) + (days / 7 == 1 ? " week ago" : " weeks ago");
    // Weeks and months are whole divisions by 7 and 30: 24 days give "3 weeks ago", 29 days "4
    // weeks ago" and 30 days "1 month ago". There is no step for years, so older videos just count
    // more months.
    return std::to_string(days / 30) + (days / 30 == 1 ? " month ago" : " months ago");
}

std::string description(const DemoVideo& video)
{
    return video.title + " - a sample video of the Quill demo catalogue.";
}

} // namespace

// The quality goes into the path as given, so callers pass the file name, such as "hqdefault", and
// not the record name "high".
std::string DemoRecords::thumbnailPath(const DemoVideo& video, const std::string& quality)
{
    return "/vi/" + video.id + "/" + quality + ".jpg";
}

std::string DemoRecords::channelThumbnailPath(const DemoChannel& channel)
{
    return "/ggpht/" + channel.id + ".png";
}

JsonObject DemoRecords::invidiousEntry(const DemoVideo& video, const Addresses& addresses)
{
    const DemoChannel& channel = DemoCatalogue::channels()[video.channel];
    // An empty prefix leaves addresses that start with "/vi/", for clients that must add the host
    // themselves. Only the thumbnails depend on this; authorUrl is a bare path either way.
    const std::string prefix = addresses.pathOnlyThumbnails ? std::string() : addresses.origin;
    JsonArray thumbnails;
    for (const ThumbnailQuality& t : kThumbnails)
        thumbnails.push_back(JsonObject{{"quality", t.quality},
                                        {"url", prefix + thumbnailPath(video, t.file)},
                                        {"width", t.width},
                                        {"height", t.height}});
    return JsonObject{
        {"type", "video"},
        {"title", video.title},
        {"videoId", video.id},
        {"author", channel.name},
        {"authorId", channel.id},
        {"authorUrl", "/channel/" + channel.id},
        {"videoThumbnails", std::move(thumbnails)},
        {"description", description(video)},
        {"descriptionHtml", description(video)},
        {"viewCount", video.viewCount},
        {"published", video.published},
        {"publishedText", publishedText(video.published)},
        {"lengthSeconds", video.lengthSeconds},
        {"liveNow", false},
        {"premium", false},
        {"isUpcoming", false},
    };
}

JsonObject DemoRecords::invidiousVideo(const DemoVideo& video, const Addresses& addresses)
{
    // Starting from the list entry keeps the shared fields identical in both records.
    JsonObject record = invidiousEntry(video, addresses);
    const auto& qualities = DemoClips::qualities();
    JsonArray formatStreams;
    JsonArray adaptiveFormats;
    // Stops at the shorter of the two lists, so surplus addresses are ignored and no clips means
    // no streams.
    for (std::size_t i = 0; i < addresses.clips.size() && i < qualities.size(); ++i) {
        const auto& q = qualities[i];
        const std::string size = std::to_string(q.width) + "x" + std::to_string(q.height);
        formatStreams.push_back(JsonObject{{"url", addresses.clips[i]},
                                           {"itag", i == 0 ? "18" : "22"},
                                           {"type", "video/mp4; codecs=\"avc1.42001E, mp4a.40.2\""},
                                           {"quality", i == 0 ? "medium" : "hd720"},
                                           {"container", "mp4"},
                                           {"encoding", "h264"},
                                           {"qualityLabel", q.label},
                                           {"resolution", q.label},
                                           {"size", size}});
    }
    // Real instances list audio-only and video-only streams here; the stored lists play the
    // fourth entry, so it is a playable one (the higher quality).
    if (addresses.clips.size() >= 2) {
        // With exactly two clips these are the 360p and 720p addresses. A single clip never gets
        // here, and adaptiveFormats then stays empty.
        const std::string low = addresses.clips.front();
        const std::string high = addresses.clips.back();
        // The entries point at the two local strings, so they are valid only inside this block.
        // Position counts here: "136" is the fourth entry and carries the higher quality, and
        // inserting anything before it would change what the stored lists play.
        const std::pair<const char*, const std::string*> entries[] = {
            {"140", &low}, {"251", &low}, {"134", &low}, {"136", &high}, {"137", &high}};
        for (const auto& [itag, url] : entries)
            adaptiveFormats.push_back(JsonObject{{"url", *url}, {"itag", itag}, {"type", "video/mp4"},
                                                 {"container", "mp4"}, {"encoding", "h264"}});
    }
    // Both keys are set even when their arrays are empty, so a reader finds an empty list and not
    // a missing field.
    record["formatStreams"] = std::move(formatStreams);
    record["adaptiveFormats"] = std::move(adaptiveFormats);
    record["keywords"] = JsonArray{"demo", "quill"};
    // Whole-number division: 15800 views give 395 likes, and 12 views give 0.
    record["likeCount"] = video.viewCount / 40;
    record["genre"] = "Entertainment";
    return record;
}

// The pointers are dereferenced without a test, so the list must not hold nullptr. The lists
// DemoCatalogue returns meet this, and an empty one gives an empty array.
JsonArray DemoRecords::invidiousList(const std::vector<const DemoVideo*>& videos, const Addresses& addresses)
{
    JsonArray list;
    for (const DemoVideo* v : videos)
        list.push_back(invidiousEntry(*v, addresses));
    return list;
}

JsonObject DemoRecords::wevidiEntry(const DemoVideo& video, const Addresses& addresses)
{
    const DemoChannel& channel = DemoCatalogue::channels()[video.channel];
    // The same rule as in invidiousEntry(): no prefix when only paths are wanted.
    const std::string prefix = addresses.pathOnlyThumbnails ? std::string() : addresses.origin;
    // Numbers as strings, as this catalogue sends them.
    return JsonObject{
        {"video_id", video.id},
        {"title", video.title},
        {"author_displayname", channel.name},
        {"length", std::to_string(video.lengthSeconds)},
        {"views", std::to_string(video.viewCount)},
        {"thumbnail_small", prefix + thumbnailPath(video, "mqdefault")},
        {"thumbnail_large", prefix + thumbnailPath(video, "hqdefault")},
    };
}

JsonObject DemoRecords::wevidiVideo(const DemoVideo& video, const Addresses& addresses)
{
    JsonObject record = wevidiEntry(video, addresses);
    JsonArray sources;
    const auto& qualities = DemoClips::qualities();
    // Pairs addresses with labels by position, as invidiousVideo() does. Without clips, "sources"
    // is still present as an empty array.
    for (std::size_t i = 0; i < addresses.clips.size() && i < qualities.size(); ++i)
        sources.push_back(JsonObject{{"source", addresses.clips[i]}, {"label", qualities[i].label},
                                     {"type", "video/mp4"}});
    record["sources"] = std::move(sources);
    record["description"] = description(video);
    return record;
}

// Unlike invidiousList(), the array is wrapped in an object under "videos", so no matches give an
// object holding an empty array. The pointers must not be null here either.
JsonObject DemoRecords::wevidiList(const std::vector<const DemoVideo*>& videos, const Addresses& addresses)
{
    JsonArray list;
    for (const DemoVideo* v : videos)
        list.push_back(wevidiEntry(*v, addresses));
    return JsonObject{{"videos", std::move(list)}};
}

} // namespace quill
