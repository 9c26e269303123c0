/*
 * Feeds subscription lists in CSV, JSON and OPML through one reader, which finds the format from
 * the text itself. Tables of good and bad inputs pin down the channels, the skip count and the
 * error text. The later tests go through files and a FollowedChannels store: an import merges into
 * what is there, a failing one leaves the stored file as it was, and an export can be read back.
 * An entry from elsewhere is skipped, while a malformed one fails the whole read.
 */
#include "platform/foundation/FoundationTestSupport.h"

#include "library/ChannelImport.h"
#include "library/FollowedChannels.h"
#include "library/NewPipeSubscriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

using test::TempDir;

// These are plain pointers, and two of them can't be joined with +, hence the std::string around
// the first operand in the expressions below.
constexpr const char* kAlpha = "UCaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kBeta = "UCbbbbbbbbbbbbbbbbbbbbbb";

// "id=name" of each channel read, in order.
std::vector<std::string> listed(const ImportedChannels& imported)
{
    std::vector<std::string> out;
    for (const auto& c : imported.channels)
        out.push_back(c.channelId + "=" + c.name);
    return out;
}

// The cases fill the members by position, so their order matters. channels has the "id=name" form
// that listed() returns.
struct Good {
    const char* name;
    std::string text;
    const char* format;
    std::vector<std::string> channels;
    std::size_t skipped;
};

TEST(ChannelImport, ReadsTakeoutNewPipeAndOpmlFiles)
{
    const std::vector<std::string> both = {std::string(kAlpha) + "=Alpha, the channel", std::string(kBeta) + "=Beta \"B\""};
    // The split after \xBF is needed: a hex escape takes in every hex digit that follows, and the
    // C of "Channel" is one. The first case also has CRLF ends, a quoted comma, doubled quotes and
    // a blank last line. The second has translated headings, so columns can't be found by English
    // names, and its id comes from the address. In the JSON, a missing service_id still counts as
    // a channel and "?view=0" is dropped. In the OPML, the blog is the one skip; the enclosing
    // outline without xmlUrl isn't counted.
    const std::vector<Good> cases = {
        {"takeout", "\xEF\xBB\xBF" "Channel Id,Channel Url,Channel Title\r\n"
                    + std::string(kAlpha) + ",http://www.youtube.com/channel/" + kAlpha + ",\"Alpha, the channel\"\r\n"
                    + kBeta + ",http://www.youtube.com/channel/" + kBeta + ",\"Beta \"\"B\"\"\"\r\n\r\n",
         "Takeout CSV", both, 0},
        {"takeout in another language, id only in the address",
         "Kanal-ID,Kanal-URL,Kanaltitel\n," + std::string("http://www.youtube.com/channel/") + kAlpha + ",Alpha\n",
         "Takeout CSV", {std::string(kAlpha) + "=Alpha"}, 0},
        {"newpipe", R"({"app_version":"0.24.1","app_version_int":990,"subscriptions":[
                {"service_id":0,"url":"https://www.youtube.com/channel/)" + std::string(kAlpha) + R"(","name":"Alpha, the channel"},
                {"service_id":1,"url":"https://soundcloud.com/someone","name":"Elsewhere"},
                {"url":"https://yewtu.be/channel/)" + kBeta + R"(?view=0","name":"Beta \"B\""}]})",
         "NewPipe JSON", both, 1},
        {"opml", R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="1.1"><body><outline text="YouTube Subscriptions" title="YouTube Subscriptions">
  <outline text="Alpha, the channel" title="Alpha, the channel" type="rss"
           xmlUrl="https://www.youtube.com/feeds/videos.xml?channel_id=)" + std::string(kAlpha) + R"("/>
  <outline text="Beta &quot;B&quot;" type="rss" xmlUrl="https://www.youtube.com/feeds/videos.xml?foo=1&amp;channel_id=)" + kBeta + R"("/>
  <outline text="A blog" type="rss" xmlUrl="https://blog.example/feed.xml"/>
</outline></body></opml>)",
         "OPML", both, 1},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedChannels imported = ChannelImport::read(c.text);
        ASSERT_TRUE(imported.ok()) << imported.error;
        EXPECT_EQ(imported.format, c.format);
        EXPECT_EQ(listed(imported), c.channels);
        EXPECT_EQ(imported.skipped, c.skipped);
    }
}

struct Bad {
    const char* name;
    std::string text;
    const char* error; // what the message must say
};

TEST(ChannelImport, AWrongLineOrEntryIsNamedAndNothingIsRead)
{
    const std::string good = std::string(kAlpha) + ",http://www.youtube.com/channel/" + kAlpha + ",Alpha\n";
    const std::vector<Bad> cases = {
        {"csv: an id that is none", "Channel Id,Channel Url,Channel Title\n" + good + "UC bad/id,x,Bad\n",
         R"(line 3: "UC bad/id" is not a channel id)"},
        {"csv: no id at all", "Channel Id,Channel Url,Channel Title\n" + good + ",,Nameless\n", "line 3: no channel id"},
        {"csv: an unclosed quote", "Channel Id,Channel Url,Channel Title\n" + good + std::string(kBeta) + ",x,\"Beta\n",
         "line 3: a quoted field is never closed"},
        {"csv: empty", "", "the file holds no lines"},
        {"json: not JSON", R"({"subscriptions":[{"service_id":0,"url":)", "the file is not valid JSON"},
        {"json: no list", R"({"app_version":"0.24.1"})", R"(the file has no "subscriptions" list)"},
        {"json: an entry without a url", R"({"subscriptions":[{"service_id":0,"url":"https://www.youtube.com/channel/)"
                                              + std::string(kAlpha) + R"("},{"service_id":0,"name":"x"}]})",
         R"(entry 2 of "subscriptions": no "url")"},
        {"json: a handle instead of a channel", R"({"subscriptions":[{"service_id":0,"url":"https://www.youtube.com/@someone"}]})",
         R"(entry 1 of "subscriptions": "https://www.youtube.com/@someone" names no channel id)"},
        {"opml: not well-formed", "<opml><body>\n<outline xmlUrl=\"x\">\n</body></opml>", "line 3: "},
        {"opml: another root", "<rss><channel/></rss>", "the root element is <rss>, not <opml>"},
        {"opml: a channel feed with a broken id",
         "<opml><body>\n<outline xmlUrl=\"https://www.youtube.com/feeds/videos.xml?channel_id=UC%2F..\"/></body></opml>",
         "line 2: the feed"},
        {"opml: a declared entity", "<!DOCTYPE opml [<!ENTITY big \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">]>\n"
                                    "<opml><body><outline title=\"&big;\" xmlUrl=\"https://www.youtube.com/feeds/videos.xml?channel_id="
                                        + std::string(kAlpha) + "\"/></body></opml>",
         "line 2: "},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedChannels imported = ChannelImport::read(c.text);
        EXPECT_FALSE(imported.ok());
        EXPECT_NE(imported.error.find(c.error), std::string::npos) << imported.error;
        EXPECT_TRUE(imported.channels.empty());
    }
}

TEST(ChannelImport, ImportingAFileMergesAndABadFileChangesNothing)
{
    TempDir dir;
    FollowedChannels store(dir / "channels.json");
    ASSERT_TRUE(store.follow({kAlpha, "Alpha", "https://a.example/a.png", 1}));
    // Three rows give one new channel and one already followed: the second Beta row repeats an id
    // from the same file and enters neither count. The address column is empty, so the id column
    // has to be enough.
    test::writeAll(dir / "subs.csv", "Channel Id,Channel Url,Channel Title\n" + std::string(kAlpha) + ",,Alpha again\n"
                                         + kBeta + ",,Beta\n" + kBeta + ",,Beta twice\n");
    const auto outcome = ChannelImport::importFile(dir / "subs.csv", store);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, "Imported 1 channel from Takeout CSV (1 already followed).");
    ASSERT_EQ(store.channels().size(), 2u);
    EXPECT_EQ(store.channels()[0].avatar, "https://a.example/a.png");

    const std::string before = test::readAll(store.path());
    // The first entry is valid and new, so a reader that stored entries as it went would leave it
    // behind. The number 7 is not a string and is reported like a missing url.
    test::writeAll(dir / "bad.json", R"({"subscriptions":[{"url":"https://www.youtube.com/channel/UCcccccccccccccccccccccc"},{"url":7}]})");
    const auto bad = ChannelImport::importFile(dir / "bad.json", store);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.message.find("entry 2 of \"subscriptions\": no \"url\". Nothing was imported."), std::string::npos) << bad.message;
    EXPECT_EQ(test::readAll(store.path()), before);

    const auto missing = ChannelImport::importFile(dir / "missing.csv", store);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("could not be read"), std::string::npos);
}

TEST(ChannelImport, TheExportReadsBackAsTheSameChannels)
{
    TempDir dir;
    FollowedChannels store(dir / "channels.json");
    // The comma, the quotes and the non-ASCII letter in these names have to survive being written
    // and read again.
    ASSERT_TRUE(store.follow({kAlpha, "Alpha, \"the\" channel", "", 1}));
    ASSERT_TRUE(store.follow({kBeta, "Bêta", "", 2}));
    // The test never creates "out", so the export has to make the folder itself.
    const auto exported = ChannelImport::exportFile(dir / "out" / "subscriptions.json", store);
    ASSERT_TRUE(exported.ok) << exported.message;
    EXPECT_EQ(test::permissionsOf(dir / "out" / "subscriptions.json"), 0600u);

    const ImportedChannels back = ChannelImport::read(test::readAll(dir / "out" / "subscriptions.json"));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.format, NewPipeSubscriptions::kFormat);
    EXPECT_EQ(listed(back), (std::vector<std::string>{std::string(kAlpha) + "=Alpha, \"the\" channel", std::string(kBeta) + "=Bêta"}));

    FollowedChannels other(dir / "other.json");
    EXPECT_TRUE(ChannelImport::importFile(dir / "out" / "subscriptions.json", other).ok);
    EXPECT_EQ(other.channels().size(), 2u);
}

} // namespace
} // namespace quill
