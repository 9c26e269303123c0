/*
 * Turns catalogue videos into the JSON that two kinds of video service answer with, and into
 * WebVTT caption text. The list entry is the base: a one-video record starts from it and adds its
 * streams and other details, and the list functions call it once per video. The Addresses argument
 * decides whether thumbnail links carry the origin and whether the stream lists are filled. No
 * call changes anything a later call reads, so equal arguments give equal records.
 */
#include "demo/DemoRecords.h"

#include "demo/DemoClips.h"

#include <cstdio>
#include <iterator>

namespace quill {
namespace {

// One row of the thumbnail list. quality is the name a record reports and file is the name used in
// the picture's path; they can differ, so "high" leads to "hqdefault.jpg" and "start" to "1.jpg".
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

// Gives an age in the largest whole unit, rounded down: 13 days read "1 week ago", 29 days "4
// weeks ago" and 65 days "2 months ago". A month counts as 30 days and there is no larger unit, so
// 400 days read "13 months ago".
std::string publishedText(std::int64_t published)
{
    // Relative to the catalogue's fixed newest moment, so answers stay the same between runs.
    const std::int64_t days = (1717200000 - published) / 86400;
    // A moment later than the fixed one gives zero or a negative count, which ends here too.
    if (days < 1)
        return "today";
    if (days < 7)
        return std::to_string(days) + (days == 1 ? " day ago" : " days ago");
    if (days < 30)
        return std::to_string(days / 7) + (days / 7 == 1 ? " week ago" : " weeks ago");
    return std::to_string(days / 30) + (days / 30 == 1 ? " month ago" : " months ago");
}

std::string description(const DemoVideo& video)
{
    return video.title + " - a sample video of the Quill demo catalogue.";
}

} // namespace

// The result has to match the "/vi/" route in DemoServices, which takes an id of 11 characters and
// a file name of letters and digits. quality is therefore the file column of kThumbnails, such as
// "hqdefault", and not the reported name "high".
std::string DemoRecords::thumbnailPath(const DemoVideo& video, const std::string& quality)
{
    return "/vi/" + video.id + "/" + quality + ".jpg";
}

// Pairs with the "/ggpht/" route in DemoServices; changing the folder or the extension here means
// changing that route as well.
std::string DemoRecords::channelThumbnailPath(const DemoChannel& channel)
{
    return "/ggpht/" + channel.id + ".png";
}

JsonObject DemoRecords::invidiousEntry(const DemoVideo& video, const Addresses& addresses)
{
    // video.channel is an index into the catalogue's channel list, so it has to lie within that
    // list.
    const DemoChannel& channel = DemoCatalogue::channels()[video.channel];
    // With an empty prefix the links become "/vi/ID/name.jpg" and the client has to resolve them
    // itself; otherwise they are absolute.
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

// Starts from the list entry, so a field added there appears here as well, then sets the fields
// that only the one-video record has.
JsonObject DemoRecords::invidiousVideo(const DemoVideo& video, const Addresses& addresses)
{
    JsonObject record = invidiousEntry(video, addresses);
    JsonArray formatStreams;
    JsonArray adaptiveFormats;
    JsonArray captions;
    // Without clips both stream lists stay empty, but their keys are still written below, so a
    // client finds an empty array and not a missing field.
    if (!addresses.clips.empty()) {
        // Picture and sound: the 360p and 720p of real instances (itags 18 and 22).
        for (const auto& clip : DemoClips::clips(DemoClips::Kind::Muxed)) {
            // The height picks between two fixed descriptions: a 360-line clip becomes itag 18
            // with quality "medium", and one of 720 lines or more becomes itag 22 with "hd720".
            const bool hd = clip.height >= 720;
            formatStreams.push_back(JsonObject{{"url", addresses.clips + clip.file},
                                               {"itag", hd ? "22" : "18"},
                                               {"type", hd ? "video/mp4; codecs=\"avc1.64001F, mp4a.40.2\""
                                                           : "video/mp4; codecs=\"avc1.42001E, mp4a.40.2\""},
                                               {"quality", hd ? "hd720" : "medium"},
                                               {"container", "mp4"},
                                               {"encoding", "h264"},
                                               {"qualityLabel", clip.label},
                                               {"resolution", clip.label},
                                               {"size", std::to_string(clip.width) + "x" + std::to_string(clip.height)}});
        }
        // The sound first, then pictures only: the stored lists play the fourth entry, 720p
        // pictures, with the mp4 sound.
        adaptiveFormats.push_back(JsonObject{{"url", addresses.clips + "audio.m4a"}, {"itag", "140"},
                                             {"type", "audio/mp4; codecs=\"mp4a.40.2\""}, {"bitrate", "130000"},
                                             {"container", "m4a"}, {"encoding", "aac"},
                                             {"audioQuality", "AUDIO_QUALITY_MEDIUM"}, {"audioSampleRate", 44100}});
        // The two sounds take positions 0 and 1, which puts the pictures at 2, 3 and 4. Another
        // entry before the pictures would move the 720p one away from the fourth place.
        adaptiveFormats.push_back(JsonObject{{"url", addresses.clips + "audio.webm"}, {"itag", "251"},
                                             {"type", "audio/webm; codecs=\"opus\""}, {"bitrate", "64000"},
                                             {"container", "webm"}, {"encoding", "opus"},
                                             {"audioQuality", "AUDIO_QUALITY_MEDIUM"}, {"audioSampleRate", 48000}});
        // These two arrays run parallel to the pictures-only clips, lowest quality first; a change
        // in the order of those clips needs the same change here.
        const char* itags[] = {"134", "136", "137"};
        const char* codecs[] = {"avc1.4d401e", "avc1.4d401f", "avc1.640028"};
        const auto pictures = DemoClips::clips(DemoClips::Kind::PictureOnly);
        // Stops at the shorter of the two lists, so a clip without an itag is left out and itags
        // is never read past its end.
        for (std::size_t i = 0; i < pictures.size() && i < std::size(itags); ++i)
            adaptiveFormats.push_back(JsonObject{{"url", addresses.clips + pictures[i].file}, {"itag", itags[i]},
                                                 {"type", std::string("video/mp4; codecs=\"") + codecs[i] + "\""},
                                                 {"container", "mp4"}, {"encoding", "h264"},
                                                 {"qualityLabel", pictures[i].label}, {"resolution", pictures[i].label},
                                                 {"size", std::to_string(pictures[i].width) + "x" + std::to_string(pictures[i].height)}});
    }
    // Path-only, as instances send them: the player resolves them against the catalogue.
    for (const CaptionTrack& track : captionTracks())
        captions.push_back(JsonObject{{"label", track.label}, {"language_code", track.language},
                                      {"url", "/api/v1/captions/" + video.id + "?label=" + track.label}});
    record["formatStreams"] = std::move(formatStreams);
    record["adaptiveFormats"] = std::move(adaptiveFormats);
    record["captions"] = std::move(captions);
    record["keywords"] = JsonArray{"demo", "quill"};
    // One like for every forty views, so 4000 views give 100 likes.
    record["likeCount"] = video.viewCount / 40;
    record["genre"] = "Entertainment";
    return record;
}

// The pointers must not be null. The order of the videos is kept, and an empty list gives an empty
// array.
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

// Offers just the clips that have both picture and sound, because a source here is a single file
// with no separate sound track beside it. The "sources" key is present even when there are no
// clips.
JsonObject DemoRecords::wevidiVideo(const DemoVideo& video, const Addresses& addresses)
{
    JsonObject record = wevidiEntry(video, addresses);
    JsonArray sources;
    if (!addresses.clips.empty())
        for (const auto& clip : DemoClips::clips(DemoClips::Kind::Muxed))
            sources.push_back(JsonObject{{"source", addresses.clips + clip.file}, {"label", clip.label},
                                         {"type", "video/mp4"}});
    record["sources"] = std::move(sources);
    record["description"] = description(video);
    return record;
}

// Unlike invidiousList, which returns a bare array, this one wraps the entries in an object under
// "videos".
JsonObject DemoRecords::wevidiList(const std::vector<const DemoVideo*>& videos, const Addresses& addresses)
{
    JsonArray list;
    for (const DemoVideo* v : videos)
        list.push_back(wevidiEntry(*v, addresses));
    return JsonObject{{"videos", std::move(list)}};
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Initialising a local static is thread-safe in C++.
const std::vector<DemoRecords::CaptionTrack>& DemoRecords::captionTracks()
{
    static const std::vector<CaptionTrack> tracks = {{"English", "en"}};
    return tracks;
}

// The track is not used: the text depends on the video's title alone, whichever track is asked
// for.
std::string DemoRecords::captionsText(const DemoVideo& video, const CaptionTrack&)
{
    // One cue every five seconds, saying where in the clip it is.
    std::string text = "WEBVTT\n";
    // With 30 seconds this makes six cues, starting at 0, 5, 10, 15, 20 and 25; the last one ends
    // at 30, together with the clip.
    for (int start = 0; start < DemoClips::kSeconds; start += 5) {
        char cue[96];
        // The leading line break makes the blank line that WebVTT needs between the header and a
        // cue and between two cues. The minutes are fixed at 00, so the times have to stay below
        // 60 seconds.
        std::snprintf(cue, sizeof cue, "\n00:%02d.000 --> 00:%02d.000\n", start, start + 5);
        text += cue;
        text += video.title + " \u2014 " + std::to_string(start) + " to " + std::to_string(start + 5) + " seconds\n";
    }
    return text;
}

} // namespace quill
