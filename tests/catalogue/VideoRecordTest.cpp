/*
 * Checks that VideoRecord reads each field from the key belonging to its backend and gives nil or
 * 0 for anything malformed. Two sample records hold the right values under one backend's keys and
 * decoys under the other's, so a reader that looks at the wrong key gives a visibly wrong answer.
 * The field suite runs one reader over both records, the malformed suite runs the readers over
 * broken input, and the last test takes stringInList through its steps one at a time.
 */
#include "catalogue/VideoRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace quill::test {
namespace {

// One record of each backend with every field a screen or the player reads.
const JsonValue invidious = *Json::parse(R"({
    "videoId":"inv-id", "title":"Inv title", "author":"Inv author", "lengthSeconds":125,
    "viewCount":"1234567", "id":7,
    "author_displayname":"wrong", "video_id":"wrong", "length":9, "views":9, "thumbnail_small":"wrong",
    "videoThumbnails":[{"url":"t0"},{"url":"t1"},{"url":"t2"},{"url":"t3"}],
    "formatStreams":[{"url":"f0"},{"url":"f1"}],
    "sources":[{"source":"wrong"}],
    "adaptiveFormats":[{"url":"a0"},{"url":"a1"},{"url":"a2"},{"url":"a3"}]})");
// The mirror of the record above: the Invidious keys are the decoys here. The length is a numeric
// string and views is a fraction, so the readers must convert as well as find: "61" becomes 61 and
// 7.9 becomes 7, cut off rather than rounded to 8.
const JsonValue wevidi = *Json::parse(R"({
    "video_id":"wev-id", "title":"Wev title", "author_displayname":"Wev author", "length":"61",
    "views":7.9, "id":"d", "thumbnail_small":"https://t/w.jpg",
    "videoId":"wrong", "author":"wrong", "lengthSeconds":1, "viewCount":1,
    "videoThumbnails":[{"url":"wrong"},{"url":"wrong"},{"url":"wrong"},{"url":"wrong"}],
    "sources":[{"source":"s0"},{"source":"s1"}],
    "formatStreams":[{"url":"wrong"},{"url":"wrong"}],
    "adaptiveFormats":[{"url":"wrong"},{"url":"wrong"},{"url":"wrong"},{"url":"wrong"}]})");

using Read = std::function<std::string(const VideoRecord&)>;

// Gives nil a printable form, so that one string comparison covers both a value and its absence.
std::string text(const std::optional<std::string>& value)
{
    return value ? *value : "(nil)";
}

struct FieldCase {
    const char* name;
    // Turns its field into a string, which lets numbers, optional strings and JSON values share
    // one table.
    Read read;
    const char* onInvidious; // what the reader gives for the Invidious record with Backend::Invidious
    const char* onWevidi;    // and for the Wevidi record with Backend::Wevidi
};

class VideoRecordFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Each reader runs three times: on both records with their own backend, then on the Invidious
// record with Backend::Other.
TEST_P(VideoRecordFieldTest, ReadsTheBackendsOwnKey)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.read(VideoRecord(invidious, Backend::Invidious)), c.onInvidious);
    EXPECT_EQ(c.read(VideoRecord(wevidi, Backend::Wevidi)), c.onWevidi);
    // Any other backend name reads the Invidious keys, as a comparison with "wevidi" does.
    EXPECT_EQ(c.read(VideoRecord(invidious, Backend::Other)), c.onInvidious);
}

// The index matters only where the backend has a list: thumbnailURL(2) and thumbnailURL(3) give t2
// and t3 for Invidious but the same single URL for Wevidi. With streamURLForDefRes, 1 and -1
// behave alike and 0 swaps the choice: f1 becomes f0, and s0 becomes s1. adaptiveFormatURL is nil
// for Wevidi even though the sample record has a decoy list under that key. The identifier keeps
// its JSON type, so the number 7 prints bare and the string d prints with quotes.
INSTANTIATE_TEST_SUITE_P(
    Fields, VideoRecordFieldTest,
    ::testing::Values(
        FieldCase{"VideoId", [](const VideoRecord& r) { return text(r.videoId()); }, "inv-id", "wev-id"},
        FieldCase{"Title", [](const VideoRecord& r) { return text(r.title()); }, "Inv title", "Wev title"},
        FieldCase{"Author", [](const VideoRecord& r) { return text(r.author()); }, "Inv author", "Wev author"},
        FieldCase{"LengthSeconds", [](const VideoRecord& r) { return std::to_string(r.lengthSeconds()); }, "125", "61"},
        FieldCase{"ViewCount", [](const VideoRecord& r) { return std::to_string(r.viewCount()); }, "1234567", "7"},
        FieldCase{"TrendingThumbnail", [](const VideoRecord& r) { return text(r.thumbnailURL(3)); }, "t3",
                  "https://t/w.jpg"},
        FieldCase{"MostViewedThumbnail", [](const VideoRecord& r) { return text(r.thumbnailURL(2)); }, "t2",
                  "https://t/w.jpg"},
        FieldCase{"FirstStream", [](const VideoRecord& r) { return text(r.streamURL(0)); }, "f0", "s0"},
        FieldCase{"SecondStream", [](const VideoRecord& r) { return text(r.streamURL(1)); }, "f1", "s1"},
        // Start-up never leaves defRes at 0: Invidious plays its second stream, Wevidi its first.
        FieldCase{"StreamForDefResOne", [](const VideoRecord& r) { return text(r.streamURLForDefRes(1)); }, "f1", "s0"},
        FieldCase{"StreamForDefResMinusOne", [](const VideoRecord& r) { return text(r.streamURLForDefRes(-1)); }, "f1",
                  "s0"},
        FieldCase{"StreamForDefResZero", [](const VideoRecord& r) { return text(r.streamURLForDefRes(0)); }, "f0", "s1"},
        FieldCase{"DirectPlaybackStream", [](const VideoRecord& r) { return text(r.adaptiveFormatURL(3)); }, "a3",
                  "(nil)"},
        FieldCase{"DetailIdentifier",
                  [](const VideoRecord& r) { return r.detailIdentifier() ? Json::serialize(*r.detailIdentifier()) : "(nil)"; },
                  "7", "\"d\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Records as a misbehaving server could send them: every reader gives nil or 0, none throws.
class VideoRecordMalformedTest : public ::testing::TestWithParam<const char*> {};

// No explicit check for exceptions is needed: one that escapes a reader makes GoogleTest fail the
// case.
TEST_P(VideoRecordMalformedTest, ReadsNothingAndNeverThrows)
{
    // Some cases are bare scalars such as 42 or null, not objects or lists. The text itself must
    // still be valid JSON, since the result is dereferenced unchecked.
    const JsonValue record = *Json::parseValue(GetParam());
    // The cases spoil the keys of both backends, so each record is read both ways.
    for (Backend backend : {Backend::Invidious, Backend::Wevidi}) {
        const VideoRecord r(record, backend);
        EXPECT_EQ(r.videoId(), std::nullopt);
        EXPECT_EQ(r.title(), std::nullopt);
        EXPECT_EQ(r.author(), std::nullopt);
        EXPECT_EQ(r.lengthSeconds(), 0);
        EXPECT_EQ(r.viewCount(), 0);
        // Indexes 2 and 3 match the thumbnail and adaptive format positions read in the field
        // table; 1000 lies far beyond the end of the lists.
        for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
            EXPECT_EQ(r.thumbnailURL(i), std::nullopt) << i;
            EXPECT_EQ(r.streamURL(i), std::nullopt) << i;
            EXPECT_EQ(r.adaptiveFormatURL(i), std::nullopt) << i;
        }
        // Zero and non-zero pick different streams, so both branches need a broken list.
        EXPECT_EQ(r.streamURLForDefRes(0), std::nullopt);
        EXPECT_EQ(r.streamURLForDefRes(1), std::nullopt);
        // This reader gives a pointer, with nullptr for a missing identifier, where the others
        // give an optional or a number.
        EXPECT_EQ(r.detailIdentifier(), nullptr);
    }
}

// The parameters are JSON text, which cannot serve as a test name, so cases are numbered by
// position: "{}" is Case0 and "42" is Case4. Inserting a case renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Records, VideoRecordMalformedTest,
    ::testing::Values(
        "{}", "[]", "null", "\"videoId\"", "42",
        // Wrong types under every key.
        R"({"videoId":1,"video_id":[],"title":{},"author":null,"author_displayname":2,"lengthSeconds":null,
            "length":[],"viewCount":{},"views":"abc","videoThumbnails":{"url":"x"},"thumbnail_small":["x"],
            "formatStreams":"f","sources":{"source":"s"},"adaptiveFormats":7})",
        // Lists whose entries are not objects, or whose values are not strings.
        R"({"videoThumbnails":["t0","t1","t2","t3"],"formatStreams":[null,1],"sources":[[],"s"],
            "adaptiveFormats":[{"url":1},{"url":null},{"url":[]},{"url":{"url":"x"}}]})",
        // Lists too short for every index read, and entries without the key.
        R"({"videoThumbnails":[{"href":"t0"}],"formatStreams":[],"sources":[{"url":"s0"}],"adaptiveFormats":[{}]})"),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(VideoRecord, StringInListChecksEveryStep)
{
    const JsonValue record = *Json::parse(R"({"list":[{"k":"zero"},"plain",{"k":5},{"k":"three"}],"obj":{"k":"x"}})");
    EXPECT_EQ(VideoRecord::stringInList(record, "list", 0, "k"), "zero");
    // Entries 1 and 2 are unusable, yet index 3 still finds "three": bad entries keep their place
    // and do not shift the ones behind them.
    EXPECT_EQ(VideoRecord::stringInList(record, "list", 3, "k"), "three");
    EXPECT_EQ(VideoRecord::stringInList(record, "list", 1, "k"), std::nullopt); // entry not an object
    EXPECT_EQ(VideoRecord::stringInList(record, "list", 2, "k"), std::nullopt); // value not a string
    EXPECT_EQ(VideoRecord::stringInList(record, "list", 4, "k"), std::nullopt); // past the end
    EXPECT_EQ(VideoRecord::stringInList(record, "list", 0, "other"), std::nullopt);
    EXPECT_EQ(VideoRecord::stringInList(record, "obj", 0, "k"), std::nullopt); // not a list
    EXPECT_EQ(VideoRecord::stringInList(record, "none", 0, "k"), std::nullopt);
    // The record is itself the list here. It has no keys, so the result is nil even though entry 0
    // would hold a matching "k".
    EXPECT_EQ(VideoRecord::stringInList(JsonValue(record.at("list")), "list", 0, "k"), std::nullopt);
}

} // namespace
} // namespace quill::test
