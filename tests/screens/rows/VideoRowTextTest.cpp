#include "screens/VideoRow.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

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
        EXPECT_EQ(VideoRow::absoluteThumbnailAddress(c.address, c.origin), c.absolute)
            << c.address << " against " << c.origin;
}
