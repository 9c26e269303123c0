/*
 * Checks how VideoStreams reads a catalogue record: which sound goes with a pictures-only entry,
 * which qualities are offered and which one is selected, and which captions have a usable address.
 * Everything works on parsed JSON, without network or player. One recorded answer serves all three
 * tests, and small written records add the cases it lacks. The sound rule of the first test
 * returns in the second, where each quality carries the address of its sound.
 */
#include "playback/VideoStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

// The stream lists of a recorded Invidious answer ("/api/v1/videos/b0tbxShxFws" from a
// public instance): types, itags, bitrates and labels as recorded, addresses shortened. Its
// "adaptiveFormats" start with the sound, so the fourth entry (what the stored lists play)
// is a 360p stream of pictures only.
const char* const kRecorded = R"json({
  "adaptiveFormats": [
    {"url":"https://g/140","itag":"140","type":"audio/mp4; codecs=\"mp4a.40.2\"","bitrate":"131664","container":"m4a"},
    {"url":"https://g/251","itag":"251","type":"audio/webm; codecs=\"opus\"","bitrate":"123603","container":"webm"},
    {"url":"https://g/160","itag":"160","type":"video/mp4; codecs=\"avc1.4d400c\"","bitrate":"127152","qualityLabel":"144p"},
    {"url":"https://g/134","itag":"134","type":"video/mp4; codecs=\"avc1.4d401e\"","bitrate":"623505","qualityLabel":"360p"},
    {"url":"https://g/243","itag":"243","type":"video/webm; codecs=\"vp9\"","bitrate":"325874","qualityLabel":"360p"},
    {"url":"https://g/136","itag":"136","type":"video/mp4; codecs=\"avc1.64001f\"","bitrate":"2148204","qualityLabel":"720p"},
    {"url":"https://g/298","itag":"298","type":"video/mp4; codecs=\"avc1.640020\"","bitrate":"4035002","qualityLabel":"720p60"},
    {"url":"https://g/299","itag":"299","type":"video/mp4; codecs=\"avc1.64002a\"","bitrate":"6394939","qualityLabel":"1080p60"}
  ],
  "formatStreams": [
    {"url":"https://g/18","itag":"18","type":"video/mp4; codecs=\"avc1.42001E, mp4a.40.2\"","qualityLabel":"360p"}
  ],
  "captions": [
    {"label":"Japanese (auto-generated)","language_code":"ja","url":"/api/v1/captions/b0tbxShxFws?label=Japanese+%28auto-generated%29"}
  ]
})json";

// Returns a value, so it cannot use ASSERT: a bad text is recorded as a failure and the caller
// goes on with a default value.
JsonValue parse(const std::string& text)
{
    auto value = Json::parse(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : JsonValue();
}

// The reference points into the record, which must outlive it. The index counts from 0 and has to
// lie within the list, so the "fourth entry" is 3.
const JsonValue& adaptive(const JsonValue& record, std::size_t index)
{
    return record.at("adaptiveFormats").as_array()[index];
}

// The codecs in an entry's type decide whether it needs sound. Among sounds, the same container
// comes first and the higher bitrate second.
TEST(VideoStreamsTest, APicturesOnlyEntryGetsTheBestSoundOfItsContainerAndOthersNone)
{
    const JsonValue recorded = parse(kRecorded);
    struct Case {
        const char* name;
        std::string record;
        std::size_t entry;
        // Empty means that the entry is played alone, either because it needs no sound or because
        // none can be used.
        std::string sound;
    };
    auto formats = [](const std::string& entries) { return R"({"adaptiveFormats":[)" + entries + "]}"; };
    const std::string mp4Low = R"({"url":"http://a/mp4-low","type":"audio/mp4; codecs=\"mp4a.40.5\"","bitrate":"48000"})";
    const std::string mp4High = R"({"url":"http://a/mp4-high","type":"audio/mp4; codecs=\"mp4a.40.2\"","bitrate":"128000"})";
    // This has the highest bitrate of the three, 160000 against 128000 and 48000. MP4 pictures
    // must still get mp4-high, which shows that the container counts before the bitrate.
    const std::string webm = R"({"url":"http://a/webm","type":"audio/webm; codecs=\"opus\"","bitrate":"160000"})";
    // The entry number is the place of the pictures in the list: after three sounds it is 3. The
    // low MP4 sound stands first there, so taking the first match would give the wrong answer.
    const Case cases[] = {
        {"recorded: the fourth entry (360p mp4) plays with the mp4 sound", kRecorded, 3, "https://g/140"},
        {"recorded: webm pictures take the webm sound", kRecorded, 4, "https://g/251"},
        {"recorded: a sound entry plays as it is", kRecorded, 0, ""},
        {"the highest bitrate of the container", formats(mp4Low + "," + webm + "," + mp4High +
             R"(,{"url":"http://v","type":"video/mp4; codecs=\"avc1\""})"), 3, "http://a/mp4-high"},
        {"another container when the own has none", formats(webm +
             R"(,{"url":"http://v","type":"video/mp4; codecs=\"avc1\""})"), 1, "http://a/webm"},
        {"a muxed entry has its own sound", formats(mp4High +
             R"(,{"url":"http://v","type":"video/mp4; codecs=\"avc1.42001E, mp4a.40.2\""})"), 1, ""},
        {"a type without codecs is played as it is", formats(mp4High + R"(,{"url":"http://v","type":"video/mp4"})"), 1, ""},
        {"no sound in the record", formats(R"({"url":"http://v","type":"video/webm; codecs=\"vp9\""})"), 0, ""},
        {"sound that is not http(s) is not taken",
         formats(R"({"url":"file:///a","type":"audio/mp4; codecs=\"mp4a.40.2\""},{"url":"http://v","type":"video/mp4; codecs=\"avc1\""})"),
         1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue record = parse(c.record);
        EXPECT_EQ(VideoStreams::soundFor(record, adaptive(record, c.entry)), c.sound);
    }
    // The fourth entry names only a picture codec and the second only a sound codec. The muxed
    // stream names both, so it is not pictures only.
    EXPECT_TRUE(VideoStreams::isVideoOnly(adaptive(recorded, 3)));
    EXPECT_TRUE(VideoStreams::isAudioOnly(adaptive(recorded, 1)));
    EXPECT_FALSE(VideoStreams::isVideoOnly(recorded.at("formatStreams").as_array()[0]));
}

// Each label appears once. At 360p the record has a muxed stream and two pictures-only ones, and
// the muxed one stands for them; 720p60 and 720p count as different labels.
TEST(VideoStreamsTest, QualitiesAreTheMuxedStreamsThenPicturesOnlyWithSoundHighestFirst)
{
    const JsonValue recorded = parse(kRecorded);
    // The session's choice on this record: the one muxed stream.
    auto qualities = VideoStreams::qualities(recorded, Backend::Invidious, "https://g/18", "");
    // Collected side by side so that each comparison checks a whole column, including its order.
    std::vector<std::string> labels, urls, sounds;
    for (const auto& q : qualities.list) {
        labels.push_back(q.label);
        urls.push_back(q.url);
        sounds.push_back(q.audioURL);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1080p60", "720p60", "720p", "360p", "144p"}));
    EXPECT_EQ(urls, (std::vector<std::string>{"https://g/299", "https://g/298", "https://g/136", "https://g/18", "https://g/160"}));
    // The pictures listed are all MP4 and share the MP4 sound. The muxed stream at index 3 has an
    // empty sound address.
    EXPECT_EQ(sounds, (std::vector<std::string>{"https://g/140", "https://g/140", "https://g/140", "", "https://g/140"}));
    // The selection is found by the address passed in, which is the muxed 360p stream, fourth from
    // the top.
    EXPECT_EQ(qualities.selected, 3u);

    // The stored lists' choice (the fourth adaptive entry) is selected under a name of its own.
    qualities = VideoStreams::qualities(recorded, Backend::Invidious, "https://g/134", "https://g/140");
    // The index is checked before it is used. The address passed in was left out of the first list
    // in favour of the muxed 360p stream, so it now needs an entry beside that one.
    ASSERT_LT(qualities.selected, qualities.list.size());
    EXPECT_EQ(qualities.list[qualities.selected].label, "360p (default)");
    EXPECT_EQ(qualities.list[qualities.selected].url, "https://g/134");

    // Wevidi: what its sources hold, by their labels.
    const JsonValue wevidi = parse(R"({"sources":[{"source":"http://w/a","label":"480p"},{"source":"http://w/b"},
                                                  {"source":"ftp://w/c","label":"1080p"}]})");
    qualities = VideoStreams::qualities(wevidi, Backend::Wevidi, "http://w/a", "");
    // The ftp source is left out. The second source has no label and is named by its place,
    // counted from 1.
    ASSERT_EQ(qualities.list.size(), 2u);
    EXPECT_EQ(qualities.list[0].label, "480p");
    EXPECT_EQ(qualities.list[1].label, "Stream 2");
    EXPECT_EQ(qualities.selected, 0u);
}

TEST(VideoStreamsTest, CaptionAddressesAreMadeAbsoluteAgainstTheCataloguesOrigin)
{
    const JsonValue recorded = parse(kRecorded);
    auto captions = VideoStreams::captions(recorded, Backend::Invidious, "https://inv.example:8443");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].label, "Japanese (auto-generated)");
    EXPECT_EQ(captions[0].language, "ja");
    // The origin, port included, is put in front of the path, and the escaped characters in the
    // query stay as they are.
    EXPECT_EQ(captions[0].url, "https://inv.example:8443/api/v1/captions/b0tbxShxFws?label=Japanese+%28auto-generated%29");

    const JsonValue mixed = parse(R"({"captions":[{"label":"A","url":"//cdn.example/a.vtt"},{"label":"B","url":"http://h/b.vtt"},
        {"label":"C","url":"javascript:x"},{"url":"/nolabel.vtt"},{"label":"E","url":"relative.vtt"},"text"]})");
    captions = VideoStreams::captions(mixed, Backend::Invidious, "http://h");
    // Only A and B remain. C has a scheme that is not for the web, the fourth has no label, E is
    // relative without a leading slash, and the last is not an object.
    ASSERT_EQ(captions.size(), 2u);
    // An address starting with two slashes gets https, although the origin passed in is http.
    EXPECT_EQ(captions[0].url, "https://cdn.example/a.vtt");
    EXPECT_EQ(captions[1].url, "http://h/b.vtt");
    EXPECT_TRUE(VideoStreams::captions(recorded, Backend::Invidious, "").empty()); // a path needs an origin
    // The same record gives captions for Invidious, so here it is the backend alone that leaves
    // the list empty.
    EXPECT_TRUE(VideoStreams::captions(recorded, Backend::Wevidi, "http://h").empty());

}

} // namespace
} // namespace quill
