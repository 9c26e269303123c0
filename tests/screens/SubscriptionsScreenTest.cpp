/*
 * Walks the launched app from the More tab to the subscriptions list against a fake server and
 * checks the request sent, the rows drawn and the screen that a tapped row or detail button opens.
 * The server's answer has to be in place before open(), which stores the token, launches and
 * presses its way to the list in one go. A parameterized suite takes the same path with answers
 * that must give an empty list and no alert. The date text of a row is checked by itself, with no
 * app running.
 */
#include "screens/SubscriberTableViewController.h"

#include "account/GoogleOAuth.h"
#include "app/AppDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "screens/AccountScreenFixture.h"
#include "screens/MoreViewController.h"
#include "screens/SubscriberTableViewCell.h"
#include "screens/VideosTableViewController.h"

#include <cstdio>

namespace quill::test {
namespace {

class SubscriptionsScreenTest : public AccountScreenFixture {
protected:
    // Launches signed in with token (nothing stored when empty) and opens the list from More.
    SubscriberTableViewController* open(const std::string& token = FakeGoogle::kAccessToken)
    {
        useAccount();
        if (!token.empty())
            tokens.setString(token, GoogleOAuth::kAccessTokenItem);
        launch();
        // A fatal assertion inside launch() returns from launch() alone, so it has to be looked
        // for here before a tab is pressed. The early exits give nullptr, which the callers assert
        // on.
        if (HasFatalFailure() || !pressTab(MainLayout::kMoreTab))
            return nullptr;
        auto* more = rootScreen<MoreViewController>(MainLayout::kMoreTab);
        if (!more || !tapRow(*more->tableView(), MoreViewController::kSubscriptionsRow))
            return nullptr;
        return moreTop<SubscriberTableViewController>();
    }

    std::shared_ptr<SubscriberTableViewCell> row(SubscriberTableViewController& s, int n)
    {
        // Null when the table has no cell for row n and also when the cell is of another type, so
        // callers test the result before using it.
        return std::dynamic_pointer_cast<SubscriberTableViewCell>(
            s.tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(n, 0)));
    }

    static std::vector<Channel> channels(int n)
    {
        std::vector<Channel> list;
        // Counts down: channels(3) gives Channel 02, 01, 00 with the ids UC2, UC1, UC0.
        for (int i = n - 1; i >= 0; --i) { // the server keeps them in another order
            char title[32];
            // Two digits keep alphabetical and numeric order the same; unpadded, "Channel 10"
            // would sort before "Channel 2".
            std::snprintf(title, sizeof title, "Channel %02d", i);
            list.push_back({title, "UC" + std::to_string(i)});
        }
        return list;
    }
};

TEST_F(SubscriptionsScreenTest, ListsTheFirstFiftyAlphabeticallyWithTheirSubscriptionDates)
{
    auto list = channels(60);
    // The last element built is the one that has to come first on screen. Its date differs from
    // the one row 2 shows, so a row that took its date from another record would be noticed.
    list[59].publishedAt = "2019-12-31T23:59:59.000Z"; // "Channel 00"
    serveSubscriptions(list);
    SubscriberTableViewController* s = open();
    ASSERT_NE(s, nullptr);

    ASSERT_EQ(server.requestCount("/youtube/v3/subscriptions"), 1u);
    RecordedRequest request;
    // The count of one asserted above makes the match found here the only one.
    for (const auto& r : server.requests())
        if (r.path() == "/youtube/v3/subscriptions")
            request = r;
    EXPECT_EQ(request.target, "/youtube/v3/subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50");
    EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + FakeGoogle::kAccessToken);
    EXPECT_FALSE(navigationController(MainLayout::kMoreTab).navigationBar().isTranslucent());

    TableView& table = *s->tableView();
    // 60 channels are served and one request for 50 was made, so the remaining ten stay unlisted.
    ASSERT_EQ(table.numberOfRowsInSection(0), 50);
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0))->height(), 79.0);
    auto first = row(*s, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel().text(), "Channel 00");
    EXPECT_EQ(first->subscribedLabel().text(), "Subscribed on: 2019-12-31");
    auto third = row(*s, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->titleLabel().text(), "Channel 02");
    EXPECT_EQ(third->subscribedLabel().text(), "Subscribed on: 2015-07-01");
    EXPECT_EQ(third->detailButton().tag(), 2);
    // No thumbnail to be had (404): the placeholder stays, the spinner turns.
    EXPECT_TRUE(runUntil([&] { return server.requestCount("/ct/UC2.jpg") >= 1; }));
    // The count rises once the server has seen the request, which may be before the app has
    // handled the 404. Without this pause the checks below could look at the row too early.
    settle();
    EXPECT_EQ(third->thumbImage().image(), Image::imageNamed("noimage"));
    EXPECT_TRUE(third->loadingIndicator().isAnimating());
    EXPECT_TRUE(alertTexts().empty());

    // A row opens that channel's videos.
    server.respond("/api/v1/channels/UC2/videos", FakeResponse::ok("[]"));
    ASSERT_TRUE(tapRow(table, 2));
    auto* videos = moreTop<VideosTableViewController>();
    ASSERT_NE(videos, nullptr);
    // The row index counts in the sorted list: in the order of channels(60), index 2 would be
    // UC57.
    EXPECT_EQ(videos->channelID(), "UC2");
    EXPECT_EQ(server.requestCount("/api/v1/channels/UC2/videos"), 1u);
}

TEST_F(SubscriptionsScreenTest, ACachedThumbnailShowsAtOnceAndTheDetailButtonOpensTheChannel)
{
    // The steps of open() are done one by one here, because the image must enter the delegate's
    // cache after launch() and before the list configures its rows.
    serveSubscriptions(channels(3));
    useAccount();
    tokens.setString(std::string(FakeGoogle::kAccessToken), GoogleOAuth::kAccessTokenItem);
    launch();
    ASSERT_FALSE(HasFatalFailure());
    auto cached = Image::imageNamed("info");
    // The key is the full thumbnail address on the server; under another key the row would miss it
    // and send a request.
    AppDelegate::shared()->videoImageCache()->setObject(cached, server.url("/ct/UC1.jpg"));
    ASSERT_TRUE(pressTab(MainLayout::kMoreTab));
    ASSERT_TRUE(tapRow(*rootScreen<MoreViewController>(MainLayout::kMoreTab)->tableView(), 0));
    auto* s = moreTop<SubscriberTableViewController>();
    ASSERT_NE(s, nullptr);

    auto cell = row(*s, 1); // "Channel 01"
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->thumbImage().image(), cached);
    EXPECT_TRUE(cell->loadingIndicator().isHidden());
    EXPECT_TRUE(cell->detailButton().isEnabled());
    EXPECT_EQ(server.requestCount("/ct/UC1.jpg"), 0u);

    server.respond("/api/v1/channels/UC1/videos", FakeResponse::ok("[]"));
    ASSERT_TRUE(tap(cell->detailButton()));
    auto* videos = moreTop<VideosTableViewController>();
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->channelID(), "UC1");
}

// One way to end with no rows. The answer also picks the setup: an empty one makes the test serve
// real channels that need a different token.
struct EmptyCase {
    const char* name;
    const char* token;     // "" for signed out
    const char* answer;    // the Data API's body ("" for the 401 of a stale token)
    std::size_t requests;  // Data API requests expected
};

// GoogleTest finds this overload by argument type and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const EmptyCase& c, std::ostream* out)
{
    *out << c.name;
}

class SubscriptionsEmptyTest : public SubscriptionsScreenTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(SubscriptionsEmptyTest, ShowsAnEmptyListAndNoAlert)
{
    const EmptyCase& c = GetParam();
    if (*c.answer)
        server.respond("/youtube/v3/subscriptions", FakeResponse::ok(c.answer));
    else
        serveSubscriptions(channels(3), "ya29.theCurrentToken"); // the stored one has expired
    SubscriberTableViewController* s = open(c.token);
    ASSERT_NE(s, nullptr);
    // An expired token costs one request: the 401 is not followed by a second try.
    EXPECT_EQ(server.requestCount("/youtube/v3/subscriptions"), c.requests);
    EXPECT_EQ(s->tableView()->numberOfRowsInSection(0), 0);
    // The API object exists exactly when a token was stored, even one the server turns down.
    EXPECT_EQ(s->youtubeAPI() != nullptr, *c.token != '\0');
    EXPECT_TRUE(alertTexts().empty());
    // Whatever the outcome, the access token must not reach the log.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find(FakeGoogle::kAccessToken), std::string::npos) << line;
}

// SignedOut serves an answer that has an item, so its empty list comes from not asking. The last
// two cases are valid JSON of the wrong shape: an object under "items" and an array at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubscriptionsEmptyTest,
    ::testing::Values(EmptyCase{"SignedOut", "", R"({"items":[{"snippet":{"title":"x"}}]})", 0},
                      EmptyCase{"NoItems", FakeGoogle::kAccessToken, R"({"kind":"x","items":[]})", 1},
                      EmptyCase{"ExpiredToken", FakeGoogle::kAccessToken, "", 1},
                      EmptyCase{"NotJson", FakeGoogle::kAccessToken, "<html>oops</html>", 1},
                      EmptyCase{"ItemsNotAList", FakeGoogle::kAccessToken, R"({"items":{"0":{}}})", 1},
                      EmptyCase{"AList", FakeGoogle::kAccessToken, R"([{"snippet":{"title":"x"}}])", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubscribedText, IsTheFixedTextAndTheFirstTenCharacters)
{
    struct Case {
        const char* publishedAt;
        const char* shown;
    };
    // Text shorter than ten characters is kept whole, and an empty date leaves the fixed text with
    // its trailing space. Ä takes two bytes in UTF-8, so ten of them are 20 bytes; a cut after ten
    // bytes would leave five.
    for (const Case& c : {Case{"2015-07-01T12:00:00Z", "Subscribed on: 2015-07-01"},
                          Case{"2015", "Subscribed on: 2015"},
                          Case{"", "Subscribed on: "},
                          // Characters, not bytes: no character is cut in two.
                          Case{"ÄÄÄÄÄÄÄÄÄÄÄÄ", "Subscribed on: ÄÄÄÄÄÄÄÄÄÄ"}}) {
        EXPECT_EQ(SubscriberTableViewController::subscribedText(c.publishedAt), c.shown) << c.publishedAt;
    }
}

} // namespace
} // namespace quill::test
