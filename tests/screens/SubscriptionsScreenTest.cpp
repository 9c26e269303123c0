/*
 * Drives the list of channel subscriptions through a launched app whose web requests a test server
 * answers. open() stores the token, launches, taps through More and hands back the screen, or null
 * once a step has failed; the tests then compare rows, recorded requests, log lines and alerts. An
 * answer has to be registered before the launch or tap that asks for it, and runUntil() or
 * settle() gives later answers time to arrive. Two plain tests call the static rowFor() and
 * subscribedText() without launching anything.
 */
#include "screens/SubscriberTableViewController.h"

#include "account/GoogleOAuth.h"
#include "app/AppDelegate.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/table/TableView.h"
#include "screens/AccountScreenFixture.h"
#include "screens/MoreViewController.h"
#include "screens/rows/SubscriberTableViewCell.h"
#include "screens/VideosTableViewController.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>

namespace quill::test {
namespace {

// A small PNG picture.
std::string png()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage writes to a device that is already open, and the format is named because a buffer has
    // no file extension to tell it from.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Callers check the result of open() and row() with ASSERT_NE, since both report trouble as a null
// pointer rather than by failing the test themselves.
class SubscriptionsScreenTest : public AccountScreenFixture {
protected:
    // Launches signed in with token (nothing stored when empty) and opens the list from More.
    SubscriberTableViewController* open(const std::string& token = FakeGoogle::kAccessToken)
    {
        useAccount();
        // The token goes in before launch(), so the app finds it when it starts; an empty one
        // stores nothing and leaves the app signed out.
        if (!token.empty())
            tokens.setString(token, GoogleOAuth::kAccessTokenItem);
        launch();
        // A fatal assertion inside launch() returns from launch() alone, so it has to be asked for
        // here before going on.
        if (HasFatalFailure() || !pressTab(MainLayout::kMoreTab))
            return nullptr;
        auto* more = rootScreen<MoreViewController>(MainLayout::kMoreTab);
        if (!more || !tapRow(*more->tableView(), MoreViewController::kSubscriptionsRow))
            return nullptr;
        return moreTop<SubscriberTableViewController>();
    }

    std::shared_ptr<SubscriberTableViewCell> row(SubscriberTableViewController& s, int n)
    {
        // The cast gives null both for a missing cell and for a cell of another class.
        return std::dynamic_pointer_cast<SubscriberTableViewCell>(
            s.tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(n, 0)));
    }

    static std::vector<Channel> channels(int n)
    {
        std::vector<Channel> list;
        // Counting down puts channel i at index n - 1 - i: channels(62)[0] is "Channel 61" and
        // channels(62)[61] is "Channel 00". A screen that showed the unsorted list would therefore
        // fail.
        for (int i = n - 1; i >= 0; --i) { // the server keeps them in another order
            char title[32];
            // Two digits keep alphabetical and numerical order the same up to 99. With 120
            // channels "Channel 100" sorts before "Channel 11", so the test that uses so many
            // checks counts, not titles.
            std::snprintf(title, sizeof title, "Channel %02d", i);
            list.push_back({title, "UC" + std::to_string(i)});
        }
        return list;
    }
};

// The whole list, page after page in the server's order: 62 subscriptions come as 50 and 12.
TEST_F(SubscriptionsScreenTest, ListsEveryPageAlphabeticallyWithTheirSubscriptionDates)
{
    auto list = channels(62);
    list[61].publishedAt = "2019-12-31T23:59:59.000Z"; // "Channel 00"
    serveSubscriptions(list);
    SubscriberTableViewController* s = open();
    ASSERT_NE(s, nullptr);
    TableView& table = *s->tableView();
    // The table already holds 50 rows while the second page is on its way, so the test waits for
    // the full count.
    ASSERT_TRUE(runUntil([&] { return table.numberOfRowsInSection(0) == 62; })) << table.numberOfRowsInSection(0);

    // The server also records requests for thumbnails and other paths; these are left out so that
    // the two pages can be compared by position.
    std::vector<RecordedRequest> pages;
    for (const auto& r : server.requests())
        if (r.path() == "/youtube/v3/subscriptions")
            pages.push_back(r);
    ASSERT_EQ(pages.size(), 2u);
    // The whole target is compared, so the order of the parameters counts too. The second page
    // repeats the same query and appends the page token.
    EXPECT_EQ(pages[0].target, "/youtube/v3/subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50");
    EXPECT_EQ(pages[1].target,
              "/youtube/v3/subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50&pageToken=CDIQAA");
    for (const auto& page : pages)
        EXPECT_EQ(page.header("Authorization"), std::string("Bearer ") + FakeGoogle::kAccessToken);
    EXPECT_FALSE(navigationController(MainLayout::kMoreTab).navigationBar().isTranslucent());
    EXPECT_EQ(s->navigationItem().title(), "Subscriptions");

    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0))->height(), 79.0);
    auto first = row(*s, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleLabel().text(), "Channel 00");
    // The date is the text before the "T", not a converted time: in a zone east of UTC this last
    // second of 2019 would otherwise show as 2020-01-01.
    EXPECT_EQ(first->subscribedLabel().text(), "Subscribed on: 2019-12-31");
    auto third = row(*s, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->titleLabel().text(), "Channel 02");
    EXPECT_EQ(third->subscribedLabel().text(), "Subscribed on: 2015-07-01");
    // The button's tag equals its row number.
    EXPECT_EQ(third->detailButton().tag(), 2);
    // No thumbnail to be had (404): the placeholder stays, the spinner turns.
    EXPECT_TRUE(runUntil([&] { return server.requestCount("/ct/UC2.jpg") >= 1; }));
    // The request has been counted, but its 404 may not have reached the cell yet; settling first
    // makes the next checks describe the state after the failure.
    settle();
    EXPECT_EQ(third->thumbImage().image(), Image::imageNamed("noimage"));
    EXPECT_TRUE(third->loadingIndicator().isAnimating());
    EXPECT_TRUE(alertTexts().empty());

    // The rows of the second page follow the first's, in order.
    const auto& items = s->subscriptionsDict()->at("items").as_array();
    // The order of all 62 is checked on the stored items, which needs no cell and so no scrolling.
    for (int n = 0; n < 62; ++n) {
        char title[32];
        std::snprintf(title, sizeof title, "Channel %02d", n);
        EXPECT_EQ(SubscriberTableViewController::rowFor(&items[std::size_t(n)]).title, title);
    }
    // The last row is scrolled in without animation and settled before its cell is asked for.
    table.scrollToRowAtIndexPath(IndexPath::indexPathForRow(61, 0), TableViewScrollPosition::Bottom, false);
    settle();
    auto last = row(*s, 61);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->titleLabel().text(), "Channel 61");

    // A row of the second page opens that channel's videos.
    server.respond("/api/v1/channels/UC60/videos", FakeResponse::ok("[]"));
    // Row 60 is the eleventh item of the second page (50 + 10), so a lookup that knew the first
    // page alone could not find it.
    ASSERT_TRUE(tapRow(table, 60));
    auto* videos = moreTop<VideosTableViewController>();
    ASSERT_NE(videos, nullptr);
    EXPECT_EQ(videos->channelID(), "UC60");
    EXPECT_EQ(videos->navigationItem().title(), "Channel 60"); // the row's title came with the id
    EXPECT_EQ(server.requestCount("/api/v1/channels/UC60/videos"), 1u);
}

// A later page that fails ends the list there: the rows already shown stay, the log says
// why, and nothing is asked again.
TEST_F(SubscriptionsScreenTest, AFailedLaterPageKeepsTheRowsShownAndLogsWhy)
{
    // 120 subscriptions make pages of 50, 50 and 20. The 503 is registered for the exact target of
    // the third, so the first two still load: 100 rows after 3 requests.
    serveSubscriptions(channels(120));
    server.respond("/youtube/v3/subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50&pageToken=T100",
                   FakeResponse::withStatus(503));
    SubscriberTableViewController* s = open();
    ASSERT_NE(s, nullptr);
    // The row count cannot tell when the failure has been handled, since it is 100 before and
    // after; the log line can.
    ASSERT_TRUE(runUntil([&] { return log.contains("the list ends there"); }));
    // A repeated request would get time to show up here, before the count of 3 is checked.
    settle();
    EXPECT_EQ(s->tableView()->numberOfRowsInSection(0), 100);
    EXPECT_EQ(server.requestCount("/youtube/v3/subscriptions"), 3u);
    EXPECT_TRUE(log.contains("Subscriptions: the page after row 100 could not be loaded (the answer's status was not 200); "
                             "the list ends there"));
    EXPECT_TRUE(alertTexts().empty());
}

// The picture is the "medium" one, else "high", else "default"; a row with none shows the
// placeholder without a spinner and asks for nothing. The first two rows are items of a
// recorded Data API answer, which has only "default" and "high" (their host moved to the
// test server).
TEST_F(SubscriptionsScreenTest, ThumbnailFallsBackToHighThenDefaultAndNoneStopsTheSpinner)
{
    const std::string base = server.baseUrl();
    const std::string high = "/-jh6czY2Nh78/AAAAAAAAAAI/AAAAAAAAAAA/06LzuzU1zM0/s240-c-k-no-rj-c0xffffff/photo.jpg";
    const std::string onlyDefault = "/-aBcD/AAAAAAAAAAI/AAAAAAAAAAA/xyz/s88-c-k-no-rj-c0xffffff/photo.jpg";
    const std::string answer = R"({"kind":"youtube#subscriptionListResponse","items":[
      {"kind":"youtube#subscription","id":"roOBps_SoVFaJ1JjcXbQ5kKZSfclVS32kV7BgM6_hEs",
       "snippet":{"publishedAt":"2016-04-09T17:42:39.000Z","title":"Star Wars España",
                  "resourceId":{"kind":"youtube#channel","channelId":"UCnochs1lsm15PCcmlil85Tg"},
                  "channelId":"UCbe6rx9lvLKc0woW3AzO6aw",
                  "thumbnails":{"default":{"url":"BASE/-jh6czY2Nh78/AAAAAAAAAAI/AAAAAAAAAAA/06LzuzU1zM0/s88-c-k-no-rj-c0xffffff/photo.jpg"},
                                "high":{"url":"BASEHIGH"}}}},
      {"kind":"youtube#subscription","id":"b",
       "snippet":{"publishedAt":"2016-03-01T10:00:00.000Z","title":"Only default",
                  "resourceId":{"channelId":"UC2"},"thumbnails":{"default":{"url":"BASEDEFAULT"}}}},
      {"kind":"youtube#subscription","id":"c",
       "snippet":{"publishedAt":"2016-02-01T10:00:00.000Z","title":"No picture","resourceId":{"channelId":"UC3"}}}]})";
    std::string body = answer;
    // Replaces the first match alone, and needs one: with find() returning npos, replace() would
    // throw.
    auto replace = [&](const std::string& from, const std::string& to) {
        body.replace(body.find(from), from.size(), to);
    };
    // The longer marks go first. "BASE/" with its slash then matches just the address in the first
    // row's "default" entry.
    replace("BASEHIGH", base + high);
    replace("BASEDEFAULT", base + onlyDefault);
    replace("BASE/", base + "/");
    server.respond("/youtube/v3/subscriptions", FakeResponse::ok(body));
    // The first row's "default" picture gets no answer of its own, so choosing it over "high"
    // would leave the placeholder up and fail the wait below.
    server.respond(high, FakeResponse::ok(png(), "image/png"));
    server.respond(onlyDefault, FakeResponse::ok(png(), "image/png"));
    SubscriberTableViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->tableView()->numberOfRowsInSection(0), 3);

    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        // The cell is fetched anew on each pass, and a missing one counts as not ready. Ready
        // means that the picture is no longer the placeholder.
        ASSERT_TRUE(runUntil([&] {
            auto cell = row(*s, n);
            return cell && cell->thumbImage().image() != Image::imageNamed("noimage");
        }));
        EXPECT_TRUE(row(*s, n)->loadingIndicator().isHidden());
    }
    EXPECT_EQ(server.requestCount(high), 1u);
    EXPECT_EQ(server.requestCount(onlyDefault), 1u);
    auto none = row(*s, 2);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->titleLabel().text(), "No picture");
    EXPECT_EQ(none->thumbImage().image(), Image::imageNamed("noimage"));
    // Unlike the row whose picture answers 404, where the spinner keeps turning, a row with no
    // picture address has nothing to wait for.
    EXPECT_FALSE(none->loadingIndicator().isAnimating());
    EXPECT_TRUE(none->loadingIndicator().isHidden());
}

TEST(SubscriptionRow, TakesTheFirstThumbnailOfMediumHighDefault)
{
    struct Case {
        const char* thumbnails;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {R"({"default":{"url":"https://p/d"},"medium":{"url":"https://p/m"},"high":{"url":"https://p/h"}})", "https://p/m"},
        {R"({"default":{"url":"https://p/d"},"high":{"url":"https://p/h"}})", "https://p/h"},
        {R"({"default":{"url":"https://p/d"}})", "https://p/d"},
        {R"({"medium":{"url":""},"high":{"width":240},"default":{"url":"//p/d"}})", "https://p/d"},
        {R"({"medium":{"url":7}})", std::nullopt},
        {R"({})", std::nullopt},
        {R"("none")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumbnails);
        auto item = Json::parse(std::string(R"({"snippet":{"title":"t","thumbnails":)") + c.thumbnails + "}}");
        ASSERT_TRUE(item);
        auto row = SubscriberTableViewController::rowFor(&*item);
        EXPECT_EQ(row.thumbnail, c.url);
        // The flag that a picture will be fetched agrees with the presence of an address.
        EXPECT_EQ(row.fetchesThumbnail, c.url.has_value());
    }
}

TEST_F(SubscriptionsScreenTest, ACachedThumbnailShowsAtOnceAndTheDetailButtonOpensTheChannel)
{
    serveSubscriptions(channels(3));
    // open() cannot be used here: the picture has to enter the cache after launch() has made the
    // app delegate and before the list is shown.
    useAccount();
    tokens.setString(std::string(FakeGoogle::kAccessToken), GoogleOAuth::kAccessTokenItem);
    launch();
    ASSERT_FALSE(HasFatalFailure());
    auto cached = Image::imageNamed("info");
    // The key is the picture's full address on the server, the one the row would otherwise fetch.
    AppDelegate::shared()->videoImageCache()->setObject(cached, server.url("/ct/UC1.jpg"));
    ASSERT_TRUE(pressTab(MainLayout::kMoreTab));
    ASSERT_TRUE(tapRow(*rootScreen<MoreViewController>(MainLayout::kMoreTab)->tableView(), 0));
    auto* s = moreTop<SubscriberTableViewController>();
    ASSERT_NE(s, nullptr);

    auto cell = row(*s, 1); // "Channel 01"
    ASSERT_NE(cell, nullptr);
    // There is no wait before this check, so the cached picture has to be in place when the cell
    // is handed over.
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

// One way to end up with no rows. An empty answer picks the stale token case instead of a fixed
// body.
struct EmptyCase {
    const char* name;
    const char* token;     // "" for signed out
    const char* answer;    // the Data API's body ("" for the 401 of a stale token)
    std::size_t requests;  // Data API requests expected
};

// googletest finds this by argument type and prints the name in place of the struct's raw bytes.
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
    // The signed-out case passes "", so open() stores no token.
    SubscriberTableViewController* s = open(c.token);
    ASSERT_NE(s, nullptr);
    // One request even for the stale token: the refused page is not asked for again.
    EXPECT_EQ(server.requestCount("/youtube/v3/subscriptions"), c.requests);
    EXPECT_EQ(s->tableView()->numberOfRowsInSection(0), 0);
    // The API client exists exactly when a token was stored, however useless its answer turns out.
    EXPECT_EQ(s->youtubeAPI() != nullptr, *c.token != '\0');
    EXPECT_TRUE(alertTexts().empty());
    // The token must not reach the log on any of these paths.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find(FakeGoogle::kAccessToken), std::string::npos) << line;
}

// "SignedOut" and "AList" carry an item that could make a row, so zero rows there means that it
// was not asked for, or not accepted without the enclosing object.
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
    // "Ä" takes two bytes in UTF-8: ten characters of the last case are 20 bytes, while a cut
    // after ten bytes would leave five. Texts shorter than ten characters are shown whole.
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
