/*
 * Drives YoutubeAPI against the fixture's fake Google server and checks both what it returns and
 * what it sends. A test first sets the answer for the subscriptions path, then makes a client with
 * a token and asks for a page, and afterwards reads the recorded requests, the log or the visible
 * alerts. Most tests share the fixture's server and log, so the answer has to be in place before
 * the client asks. Failures are expected to come back as an empty result, with a reason in text
 * when the caller passes a string for it.
 */
#include "account/AccountFixture.h"
#include "account/YoutubeAPI.h"

#include <algorithm>
#include <string>

namespace quill::test {
namespace {

// Compared as literal text, so the order of the query parameters counts as well as their values.
// Later pages are expected to be this same target with a pageToken added at the end.
constexpr const char* kSubscriptionsTarget =
    "/youtube/v3/subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50";

// The title also goes into the id, the channel id and the thumbnail address, so distinct titles
// give distinct items: "A" yields "sub-A" and "UCA".
JsonObject subscription(const std::string& title)
{
    return JsonObject{{"kind", "youtube#subscription"},
                      {"id", "sub-" + title},
                      {"snippet",
                       JsonObject{{"title", title},
                                  {"publishedAt", "2015-07-01T12:00:00.000Z"},
                                  {"resourceId", JsonObject{{"kind", "youtube#channel"}, {"channelId", "UC" + title}}},
                                  {"thumbnails", JsonObject{{"medium", JsonObject{{"url", "https://yt3.example/" + title}}}}}}}};
}

class YoutubeAPITest : public AccountFixture {
protected:
    // The Data API's subscriptions resource over `count` channels: the bearer token must be
    // the valid one (401 otherwise); alphabetical order, pages of maxResults.
    void serveSubscriptions(int count)
    {
        // The count is captured by value because the handler runs when a request arrives, after
        // this method has returned.
        google.server.respondWith("/youtube/v3/subscriptions", [count](const RecordedRequest& request) {
            if (request.header("Authorization") != std::string("Bearer ") + FakeGoogle::kAccessToken)
                return FakeResponse::withStatus(401, R"({"error":{"code":401,"message":"Invalid Credentials"}})");
            std::vector<std::string> titles;
            // Steps of 7 through the alphabet scatter the first letters: i = 0, 1, 2, 3, 4 gives
            // A, H, O, V, C. The number from 1000 up keeps titles distinct once letters repeat,
            // and has four digits for the counts used here.
            for (int i = 0; i < count; ++i)
                titles.push_back("Channel " + std::string(1, char('A' + (i * 7) % 26)) + std::to_string(1000 + i));
            std::sort(titles.begin(), titles.end());
            JsonArray items;
            // Both bounds are needed: 3 channels give 3 items, 73 give 50.
            for (int i = 0; i < count && i < 50; ++i)
                items.push_back(subscription(titles[i]));
            JsonObject page{{"kind", "youtube#subscriptionListResponse"},
                            {"pageInfo", JsonObject{{"totalResults", count}, {"resultsPerPage", 50}}},
                            {"items", items}};
            // Exactly 50 channels fit on one page and carry no token; 51 would.
            if (count > 50)
                page["nextPageToken"] = "CDIQAA";
            return FakeResponse::ok(Json::serialize(page));
        });
    }
};

TEST_F(YoutubeAPITest, FirstPageOfFiftyInAlphabeticalOrder)
{
    // 73 is more than one page, so the answer is full and also offers a next page that the client
    // could wrongly follow.
    serveSubscriptions(73);
    auto api = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken);
    ASSERT_NE(api, nullptr);
    auto result = api->getSubscriptions();
    ASSERT_TRUE(result);
    const auto& items = result->at("items").as_array();
    ASSERT_EQ(items.size(), 50u);
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.emplace_back(item.at("snippet").at("title").as_string());
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end()));
    EXPECT_EQ(google.server.requestCount(), 1u); // the next page is not followed
    auto request = google.server.requests().back();
    EXPECT_EQ(request.target, kSubscriptionsTarget);
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(log.contains(std::string(" url = ") + google.server.url(kSubscriptionsTarget)));
}

TEST_F(YoutubeAPITest, NoSubscriptionsIsAnEmptyList)
{
    // An empty list is still an answer, so the result must hold a value here, unlike after a
    // failure.
    serveSubscriptions(0);
    auto result = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken)->getSubscriptions();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->at("items").as_array().empty());
}

TEST_F(YoutubeAPITest, ExpiredTokenYieldsNothingAndNoAlert)
{
    // Subscriptions do exist, so an empty result can only come from the token being refused with
    // 401.
    serveSubscriptions(3);
    auto api = YoutubeAPI::initWithToken(std::string("ya29.expired"));
    EXPECT_FALSE(api->getSubscriptions());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(tokenRequests(), 0u); // no renewal while running
}

TEST_F(YoutubeAPITest, NoClientWithoutAToken)
{
    EXPECT_EQ(YoutubeAPI::initWithToken(std::nullopt), nullptr);
    EXPECT_EQ(YoutubeAPI::initWithToken(std::string()), nullptr);
}

TEST_F(YoutubeAPITest, BaseWithOrWithoutClosingSlash)
{
    // Queries are given without a leading slash, as in "subscriptions?mine=true", so the base has
    // to end in one for the two to join properly.
    for (const std::string& base : {google.server.url("/youtube/v3"), google.server.url("/youtube/v3/")}) {
        auto api = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken, base);
        EXPECT_EQ(api->base(), google.server.url("/youtube/v3/"));
    }
}

TEST_F(YoutubeAPITest, MalformedAnswersYieldNothing)
{
    // 2 << 20 is 2097152 opening brackets, none of them closed: invalid JSON, and nested deeply
    // enough to exhaust the stack of a parser that recurses without a limit.
    std::string huge = "{\"items\":[" + std::string(2 << 20, '[');
    auto cut = FakeResponse::ok(R"({"items":[{"snippet":{"title":"A"}}]})");
    // The JSON is well formed as written, so only this setting can make the answer yield nothing.
    cut.dropAfter = 15;
    for (const FakeResponse& answer : {FakeResponse::ok("<html></html>", "text/html"), FakeResponse::ok("[1]"),
                                       FakeResponse::ok(huge), cut, FakeResponse::withStatus(403)}) {
        google.server.respond("/youtube/v3/subscriptions", answer);
        EXPECT_FALSE(YoutubeAPI::initWithToken(FakeGoogle::kAccessToken)->getSubscriptions());
    }
    // Wrong shapes inside a JSON object are handed over as they are, for the screen to judge.
    google.server.respond("/youtube/v3/subscriptions", FakeResponse::ok(R"({"items":"none"})"));
    // Only the top level has to be an object: "[1]" was refused above, while an "items" that is a
    // string passes through untouched.
    auto result = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken)->getSubscriptions();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->at("items").is_string());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(YoutubeAPITest, TransportFailureIsLogged)
{
    // Port 1 on the loopback address normally has no listener, so the connection itself fails and
    // no HTTP status is involved.
    auto api = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken, std::string("http://127.0.0.1:1/youtube/v3/"));
    EXPECT_FALSE(api->executeQuery("subscriptions?mine=true"));
    EXPECT_TRUE(log.contains("Error = Error Domain=QuillNSURLConnectionDomain Code=9231"));
}

// A later page is asked with the token the previous one gave, kept one query value whatever
// it holds; a failed page says why.
TEST_F(YoutubeAPITest, LaterPagesFollowTheTokenAndFailuresSayWhy)
{
    // The same page answers each request, so the three calls below differ only in the target they
    // ask for.
    google.server.respond("/youtube/v3/subscriptions", FakeResponse::ok(R"({"items":[],"nextPageToken":"CDIQAA"})"));
    auto api = YoutubeAPI::initWithToken(FakeGoogle::kAccessToken);
    ASSERT_NE(api, nullptr);
    auto first = api->getSubscriptions();
    ASSERT_TRUE(first);
    EXPECT_EQ(YoutubeAPI::nextPageTokenIn(*first), "CDIQAA");
    ASSERT_TRUE(api->getSubscriptions("CDIQAA"));
    // Sent raw, this token would end at the ampersand and add a second maxResults. Encoded, &
    // becomes %26, = becomes %3D and the space becomes +.
    ASSERT_TRUE(api->getSubscriptions("a&maxResults=5 b"));
    auto requests = google.server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, kSubscriptionsTarget);
    EXPECT_EQ(requests[1].target, std::string(kSubscriptionsTarget) + "&pageToken=CDIQAA");
    EXPECT_EQ(requests[2].target, std::string(kSubscriptionsTarget) + "&pageToken=a%26maxResults%3D5+b");

    struct Case {
        const char* name;
        FakeResponse answer;
        const char* failure;
    };
    // One case for each stage an answer can fail at: its status, its syntax, then its shape.
    const Case cases[] = {
        {"status", FakeResponse::withStatus(403, R"({"error":{"code":403}})"), "the answer's status was not 200"},
        {"not JSON", FakeResponse::ok("<html></html>", "text/html"), "the answer is not JSON"},
        {"a list", FakeResponse::ok("[]"), "the answer is not a subscription list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        google.server.respond("/youtube/v3/subscriptions", c.answer);
        std::string failure;
        EXPECT_FALSE(api->getSubscriptions("CDIQAA", &failure));
        EXPECT_EQ(failure, c.failure);
    }
    std::string failure;
    EXPECT_FALSE(YoutubeAPI::initWithToken(FakeGoogle::kAccessToken, "http://127.0.0.1:1/youtube/v3/")
                     ->getSubscriptions("CDIQAA", &failure));
    // rfind with position 0 tests for a prefix. The rest of the text comes from the transport and
    // is left unchecked.
    EXPECT_EQ(failure.rfind("the request failed: ", 0), 0u) << failure;

    // An empty token, a token that is a number and a missing one each mean that there is no next
    // page to ask for.
    for (const char* page : {R"({"nextPageToken":""})", R"({"nextPageToken":7})", R"({"items":[]})"}) {
        auto parsed = Json::parse(page);
        EXPECT_FALSE(YoutubeAPI::nextPageTokenIn(parsed->as_object())) << page;
    }
}

} // namespace
} // namespace quill::test
