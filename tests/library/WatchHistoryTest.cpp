/*
 * Checks a watch history kept in a JSON file, newest first, with one entry per video. Entries go
 * in through record(), have their position updated in place and are read back through the same
 * object or a second one on the same path. Other tests cover the size limit, files of the wrong
 * shape, when playback resumes, the setting that turns the history off, and a history without a
 * path.
 */
#include "platform/foundation/FoundationTestSupport.h"

#include "library/WatchHistory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using test::TempDir;

HistoryEntry watched(const std::string& id, double position = 0, double duration = 600)
{
    HistoryEntry entry;
    entry.videoId = id;
    entry.title = "Title of " + id;
    entry.author = "Someone";
    entry.thumbnail = "https://i.example/vi/" + id + "/mqdefault.jpg";
    entry.watchedAt = 1700000000;
    entry.position = position;
    entry.duration = duration;
    return entry;
}

std::vector<std::string> idsOf(const std::vector<HistoryEntry>& entries)
{
    std::vector<std::string> ids;
    for (const auto& e : entries)
        ids.push_back(e.videoId);
    return ids;
}

TEST(WatchHistory, NewestFirstOneEntryPerVideoWrittenPrivately)
{
    TempDir dir;
    WatchHistory history(dir / "history.json");
    int changes = 0;
    // Limited to this object as sender, so changes made through other histories don't enter the
    // count.
    auto observation = NotificationCenter::defaultCenter().addObserver(WatchHistory::kDidChangeNotification, &history,
                                                                       [&](const Notification&) { ++changes; });

    ASSERT_TRUE(history.record(watched("a")));
    ASSERT_TRUE(history.record(watched("b")));
    ASSERT_TRUE(history.record(watched("a", 42))); // played again: first, and only once
    EXPECT_EQ(idsOf(history.entries()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(history.entry("a")->position, 42);
    // No run loop has run since the calls, so the notifications must be delivered before record()
    // returns.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(test::permissionsOf(history.path()), 0600u);

    // A position is saved in place; an entry removed meanwhile is not brought back.
    ASSERT_TRUE(history.savePosition("b", 95.5, 610));
    EXPECT_EQ(idsOf(history.entries()), (std::vector<std::string>{"a", "b"}));
    // 95.5 becomes 95, so the fraction is cut off and not rounded.
    EXPECT_EQ(history.entry("b")->position, 95); // whole seconds
    EXPECT_EQ(history.entry("b")->duration, 610);
    ASSERT_TRUE(history.remove("b"));
    // The result is left unchecked; what matters is that "b" doesn't come back.
    history.savePosition("b", 100, 610);
    EXPECT_EQ(idsOf(history.entries()), (std::vector<std::string>{"a"}));

    // Another process's history object sees the same file.
    WatchHistory other(dir / "history.json");
    EXPECT_EQ(other.entry("a")->title, "Title of a");
    ASSERT_TRUE(other.clear());
    EXPECT_TRUE(history.entries().empty());
}

TEST(WatchHistory, KeepsTheNewestThousandEntries)
{
    TempDir dir;
    // Written straight to the file in stored order, so v0 is the newest and v999 the oldest.
    JsonArray full;
    for (int i = 0; i < int(WatchHistory::kMaxEntries); ++i)
        full.push_back(watched("v" + std::to_string(i)).toJson());
    test::writeAll(dir / "history.json", Json::serialize(full));
    WatchHistory history(dir / "history.json");

    ASSERT_TRUE(history.record(watched("new1")));
    // After new1 the list is new1, v0 to v998. Moving v5 up keeps the size, and new2 then pushes
    // out v998. Had the move dropped an entry too, the last would be v996.
    ASSERT_TRUE(history.record(watched("v5"))); // already there: moves up, nothing dropped for it
    ASSERT_TRUE(history.record(watched("new2")));
    const auto entries = history.entries();
    ASSERT_EQ(entries.size(), WatchHistory::kMaxEntries);
    EXPECT_EQ(entries[0].videoId, "new2");
    EXPECT_EQ(entries[1].videoId, "v5");
    EXPECT_EQ(entries[2].videoId, "new1");
    EXPECT_EQ(entries.back().videoId, "v997"); // v998 and v999, the oldest, went
}

TEST(WatchHistory, AFileOfAnotherShapeIsMovedAsideAndANewOneStarted)
{
    struct Case {
        const char* name;
        const char* contents;
    };
    // One bad entry is enough: in the third case the valid "a" is not rescued, and the whole file
    // is set aside.
    for (const Case& c : {Case{"not JSON", "{\"videoId\": "},
                          Case{"an object", R"({"videoId":"a","position":12})"},
                          Case{"an entry without an id", R"([{"videoId":"a"},{"title":"no id"}])"},
                          Case{"a list of strings", R"(["a","b"])"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::writeAll(dir / "history.json", c.contents);
        test::LogCapture log;
        WatchHistory history(dir / "history.json");

        EXPECT_TRUE(history.entries().empty());
        ASSERT_TRUE(history.record(watched("fresh")));
        EXPECT_EQ(idsOf(history.entries()), (std::vector<std::string>{"fresh"}));
        const auto names = dir.entries();
        // The file is read several times and written once, yet a single copy may result. Index 1
        // below relies on entries() being sorted, with ".corrupt-" ahead of the lock's name.
        ASSERT_EQ(names.size(), 3u) << "history.json, its lock and the kept copy";
        EXPECT_EQ(names[1].rfind("history.json.corrupt-", 0), 0u);
        EXPECT_EQ(test::readAll(dir / names[1]), c.contents);
        EXPECT_TRUE(log.contains("is unreadable; kept as"));
    }
}

TEST(WatchHistory, ResumesFromTenSecondsOnUntilFifteenBeforeTheEnd)
{
    struct Case {
        double position;
        double duration;
        bool resumes;
    };
    // For 600 s the range runs from 10, included, to 600 - 15 = 585, excluded. For 30 s the end is
    // 15, so 20 is too late although it is past the first 10 s.
    for (const Case& c : {Case{9.9, 600, false}, Case{10, 600, true}, Case{192, 600, true},
                          Case{584.9, 600, true}, Case{585, 600, false}, Case{599, 600, false},
                          Case{30, 0, false} /* length unknown (a live stream) */, Case{20, 30, false}}) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.duration));
        const auto at = WatchHistory::resumePosition(watched("a", c.position, c.duration));
        EXPECT_EQ(at.has_value(), c.resumes);
        if (at) {
            EXPECT_EQ(*at, c.position);
        }
    }
}

TEST(WatchHistory, KeptUnlessTheSettingSaysNo)
{
    TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    // The key hasn't been set yet, so a missing value has to count as yes.
    EXPECT_TRUE(WatchHistory::isKept(defaults));
    defaults.setBool(WatchHistory::kKeepHistoryKey, false);
    EXPECT_FALSE(WatchHistory::isKept(defaults));
    defaults.setBool(WatchHistory::kKeepHistoryKey, true);
    EXPECT_TRUE(WatchHistory::isKept(defaults));
}

TEST(WatchHistory, WithoutAFolderReadsEmptyAndRefusesChanges)
{
    // The braces matter: with parentheses this line would declare a function.
    WatchHistory history{std::filesystem::path()};
    EXPECT_TRUE(history.entries().empty());
    EXPECT_FALSE(history.record(watched("a")));
}

} // namespace
} // namespace quill
