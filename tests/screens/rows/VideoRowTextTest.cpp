#include "platform/foundation/loading/URL.h"
#include "screens/rows/VideoRow.h"

#include "catalogue/VideoRecord.h"
#include "support/RealAnswers.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using quill::URL;
using quill::VideoRow;

TEST(VideoRowText, DurationHasMinutesAndPaddedSecondsButNoHours)
{
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {9, "0:09"}, {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {61, "1:01"}, {70, "1:10"},
        {3725, "62:05"}, {7200, "120:00"},
        {-5, "0:00"}, {std::numeric_limits<std::int64_t>::min(), "0:00"}, // no length at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoRow::durationText(c.seconds), c.text) << c.seconds;
}

TEST(VideoRowText, TheBadgeSaysLiveForAStreamBroadcastNowAndTheLengthOtherwise)
{
    const struct {
        const char* record;
        quill::Backend keys;
        const char* badge;
    } cases[] = {
        {R"({"lengthSeconds":0,"liveNow":true})", quill::Backend::Invidious, "LIVE"},
        {R"({"lengthSeconds":125,"liveNow":true})", quill::Backend::Invidious, "LIVE"},
        {R"({"lengthSeconds":0,"liveNow":false})", quill::Backend::Invidious, "0:00"},
        {R"({"lengthSeconds":125})", quill::Backend::Invidious, "2:05"},
        {R"({"lengthSeconds":0,"liveNow":"true"})", quill::Backend::Invidious, "0:00"}, // not the boolean
        {R"({"lengthSeconds":0,"liveNow":1})", quill::Backend::Invidious, "0:00"},
        {R"({"length":30,"liveNow":true})", quill::Backend::Wevidi, "0:30"}, // no such Wevidi key
    };
    for (const auto& c : cases) {
        const quill::JsonValue record = *quill::Json::parseValue(c.record);
        EXPECT_EQ(VideoRow::badgeText(quill::VideoRecord(record, c.keys)), c.badge) << c.record;
    }
}

TEST(VideoRowText, RecordedTrendingAnswersGetTheirBadges)
{
    using quill::test::RealAnswers;
    // Live streams as a current instance lists them: its "liveNow" says false (a fault of the
    // instance), so they read as the zero length they carry; said true, they read "LIVE".
    auto live = quill::Json::parse(RealAnswers::text("trending_2026-02_livestreams.json"));
    ASSERT_TRUE(live && live->is_array());
    ASSERT_EQ(live->as_array().size(), 3u);
    for (quill::JsonValue& record : live->as_array()) {
        EXPECT_EQ(VideoRow::badgeText(quill::VideoRecord(record, quill::Backend::Invidious)), "0:00");
        record.as_object()["liveNow"] = true;
        EXPECT_EQ(VideoRow::badgeText(quill::VideoRecord(record, quill::Backend::Invidious)), "LIVE");
    }
    auto videos = quill::Json::parse(RealAnswers::text("trending_2025-02.json"));
    ASSERT_TRUE(videos && videos->is_array());
    const char* expected[] = {"0:16", "0:19", "1:45"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(VideoRow::badgeText(quill::VideoRecord(videos->as_array()[i], quill::Backend::Invidious)),
                  expected[i]);
}

TEST(VideoRowText, ViewsAreGroupedByTheLocale)
{
    EXPECT_EQ(VideoRow::viewsText(1234567), "1,234,567 views");
    EXPECT_EQ(VideoRow::viewsText(0), "0 views");
    EXPECT_EQ(VideoRow::viewsText(999), "999 views");
    EXPECT_EQ(VideoRow::viewsText(-12), "0 views");

    const QLocale english;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(VideoRow::viewsText(1234567), "1.234.567 views");
    QLocale::setDefault(english);
}

TEST(VideoRowText, OriginOfAnAddress)
{
    EXPECT_EQ(VideoRow::originOf("http://127.0.0.1:8080/api/v1"), "http://127.0.0.1:8080");
    EXPECT_EQ(VideoRow::originOf("HTTPS://inv.example"), "https://inv.example");
    EXPECT_EQ(VideoRow::originOf("https://user:secret@inv.example/api?x=1"), "https://inv.example");
    EXPECT_EQ(VideoRow::originOf("https://inv.example?q#f"), "https://inv.example");
    EXPECT_EQ(VideoRow::originOf("/vi/abc/mqdefault.jpg"), "");
    EXPECT_EQ(VideoRow::originOf("inv.example/api"), "");
    EXPECT_EQ(VideoRow::originOf("http://"), "");
    EXPECT_EQ(VideoRow::originOf(""), "");
}

TEST(VideoRowText, ThumbnailAddressesAreMadeAbsolute)
{
    const std::string origin = "http://127.0.0.1:3000";
    const struct {
        const char* address;
        std::string origin;
        std::optional<std::string> absolute;
    } cases[] = {
        {"/vi/abc/mqdefault.jpg", origin, "http://127.0.0.1:3000/vi/abc/mqdefault.jpg"},
        {"/vi/abc/mqdefault.jpg", origin + "/", "http://127.0.0.1:3000/vi/abc/mqdefault.jpg"},
        {"//i.example/vi/abc/mq.jpg", origin, "https://i.example/vi/abc/mq.jpg"},
        {"//i.example/vi/abc/mq.jpg", "", "https://i.example/vi/abc/mq.jpg"},
        {"https://i.example/vi/a.jpg?s=1", origin, "https://i.example/vi/a.jpg?s=1"},
        {"ftp://i.example/a.jpg", origin, "ftp://i.example/a.jpg"}, // absolute; not fetched
        {"/vi/abc/mqdefault.jpg", "", std::nullopt},
        {"vi/abc/mqdefault.jpg", origin, std::nullopt},
        {"", origin, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URL::recordAddress(c.address, c.origin), c.absolute)
            << c.address << " against " << c.origin;
}
