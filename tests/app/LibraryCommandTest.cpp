/*
 * Runs the library command's lists, import and export and checks what they print and leave behind.
 * The history and the followed channels live in one library shared by the whole process, while the
 * favourites live in a settings store made for each test and handed to the command. The library's
 * folder is therefore placed once before the first test, and its contents are emptied before each
 * one.
 */
#include "app/CommandLine.h"

#include "CommandOutcome.h"
#include "TestSettings.h"
#include "library/FavoritesList.h"
#include "library/FollowedChannels.h"
#include "library/Library.h"
#include "library/WatchHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quill::test {
namespace {

using ::testing::HasSubstr;

using Outcome = CommandOutcome;

class LibraryCommandTest : public ::testing::Test {
protected:
    // The static local runs its initialiser once per process, so the folder is not moved when the
    // suite is set up again, for example under --gtest_repeat.
    static void SetUpTestSuite()
    {
        // The process's library, before anything uses it: a folder of this program's own.
        static const bool placed = [] {
            Library::setFolder(TestSettings::makeFolder("library"));
            return true;
        }();
        (void)placed;
    }
    void SetUp() override
    {
        // The library outlives the single test, so entries and channels of an earlier one would
        // otherwise turn up in the lists and counts expected here.
        Library::history().clear();
        for (const auto& c : Library::channels().channels())
            Library::channels().unfollow(c.channelId);
        // makeFolder gives a new empty folder, so defaults.json does not exist yet and no
        // favourites carry over from another test.
        defaults_ = std::make_unique<UserDefaults>(TestSettings::makeFolder("library-settings") / "defaults.json");
    }
    Outcome run(const std::vector<std::string>& args) { return CommandOutcome::of(args, defaults_.get()); }
    static std::filesystem::path file(const std::string& name, const std::string& contents)
    {
        // Each call gets its own folder, so names may repeat. The stream is a temporary that is
        // closed at the end of its statement, so the contents are on disk before the path is
        // returned.
        const auto path = TestSettings::makeFolder("library-files") / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::unique_ptr<UserDefaults> defaults_;
};

TEST_F(LibraryCommandTest, ListsPrintTheStoresAsJson)
{
    // An empty store prints an empty array and not an empty output, so the result can always be
    // parsed.
    EXPECT_EQ(run({"library", "history"}).out, "[]\n");
    HistoryEntry entry;
    entry.videoId = "JHBVyllMyDc";
    entry.title = "Cats";
    entry.watchedAt = 1700000000;
    // A fraction on purpose: 12.5 is printed as 12 in the list below.
    entry.position = 12.5;
    entry.duration = 60;
    ASSERT_TRUE(Library::history().record(entry));
    ASSERT_TRUE(Library::channels().follow({"UCaaaaaaaaaaaaaaaaaaaaaa", "Alpha", "", 1700000001}));
    // Written through the same UserDefaults object that run passes on, which is how the command
    // gets to see it.
    ASSERT_TRUE(FavoritesList(*defaults_).add("abc"));

    const auto history = run({"library", "history"});
    EXPECT_EQ(history.code, 0);
    EXPECT_EQ(history.out, R"([{"videoId":"JHBVyllMyDc","title":"Cats","author":"","thumbnail":"","watchedAt":1700000000,)"
                           R"("position":12,"duration":60}])" "\n");
    EXPECT_EQ(run({"library", "channels"}).out,
              R"([{"channelId":"UCaaaaaaaaaaaaaaaaaaaaaa","name":"Alpha","avatar":"","followedAt":1700000001}])" "\n");
    // Both spellings name the same list.
    EXPECT_EQ(run({"library", "favourites"}).out, R"(["abc"])" "\n");
    EXPECT_EQ(run({"library", "favorites"}).out, R"(["abc"])" "\n");
}

TEST_F(LibraryCommandTest, ImportAndExportReportOnOneLine)
{
    // A heading line and one channel. SetUp has unfollowed everything, hence 1 imported and 0
    // already followed.
    const auto csv = file("subscriptions.csv", "Channel Id,Channel Url,Channel Title\n"
                                               "UCaaaaaaaaaaaaaaaaaaaaaa,http://www.youtube.com/channel/UCaaaaaaaaaaaaaaaaaaaaaa,Alpha\n");
    const auto imported = run({"library", "import", csv.string()});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported 1 channel from Takeout CSV (0 already followed).\n");

    const auto bad = file("bad.opml", "<opml><body>\n<outline xmlUrl=\"https://www.youtube.com/feeds/videos.xml?channel_id=UC!\"/>"
                                      "</body></opml>");
    const auto refused = run({"library", "import", bad.string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_THAT(refused.err, HasSubstr("(OPML), line 2: the feed"));
    EXPECT_THAT(refused.err, HasSubstr("Nothing was imported.\n"));
    // Still the one channel of the CSV import: a refused file neither adds channels nor removes
    // those already followed.
    EXPECT_EQ(Library::channels().channels().size(), 1u);

    // Exports the channel imported at the top of this test, so the order of the steps matters.
    const auto out = TestSettings::makeFolder("library-export") / "subscriptions.json";
    const auto exported = run({"library", "export", out.string()});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_THAT(exported.out, HasSubstr("Exported 1 channel to "));
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    // The address is https here although the CSV gave it as http.
    EXPECT_THAT(text.str(), HasSubstr(R"("url":"https://www.youtube.com/channel/UCaaaaaaaaaaaaaaaaaaaaaa","name":"Alpha")"));
}

} // namespace
} // namespace quill::test
