/*
 * Checks the demo services over real HTTP on the loopback address, and the demo records directly.
 * The fixture starts the services, points a client at their port and reduces each answer to a
 * Reply that the tests can compare without null checks. The catalogue tests compare answers with
 * DemoCatalogue, so they follow changes to its contents except where a count is written out. The
 * account tests walk the device flow in order: request a code, approve or deny it, trade it for
 * tokens, then renew, use or revoke them. Services are built anew for each test, so codes and
 * tokens do not carry over.
 */
#include "demo/DemoCatalogue.h"
#include "demo/DemoRecords.h"
#include "demo/DemoServices.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/files/TemporaryDirectory.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace quill::test {
namespace {

// Services without clips (an empty data folder, no ffmpeg run) on a free port.
class DemoServicesTest : public ::testing::Test {
protected:
    DemoServicesTest() : services(options()), client("127.0.0.1", services.port()) {}

    DemoServices::Options options()
    {
        DemoServices::Options o;
        o.dataFolder = folder.filePath("clips");
        o.makeClips = false;
        return o;
    }

    // One HTTP answer. A status of 0 means that no answer came at all, and json is null when the
    // body does not parse, as with captions or pictures.
    struct Reply {
        int status = 0;
        std::string contentType;
        std::string body;
        JsonValue json;
    };
    Reply get(const std::string& target, const httplib::Headers& headers = {})
    {
        auto result = client.Get(target.c_str(), headers);
        return reply(result);
    }
    Reply post(const std::string& path, const std::string& form)
    {
        // The form is sent as given, so callers must pass values that are already fit for a form
        // body.
        return reply(client.Post(path.c_str(), form, "application/x-www-form-urlencoded"));
    }
    static Reply reply(const httplib::Result& result)
    {
        Reply r;
        // A failed connection returns the empty Reply, so the caller's status check fails instead
        // of a null result being read.
        if (!result)
            return r;
        r.status = result->status;
        r.contentType = result->get_header_value("Content-Type");
        r.body = result->body;
        r.json = Json::parse(r.body).value_or(JsonValue());
        return r;
    }
    static std::string str(const JsonValue& v, const char* key)
    {
        const auto* s = Json::findString(v, key);
        // An absent key reads as an empty string. Checks that need presence therefore test for a
        // non-empty value, or ask contains() when absence itself matters.
        return s ? std::string(*s) : std::string();
    }
    std::string deviceForm() const
    {
        return std::string("client_id=") + DemoAccount::kClientId + "&scope=https://www.googleapis.com/auth/youtube.readonly";
    }
    std::string tokenForm(const std::string& deviceCode) const
    {
        return std::string("client_id=") + DemoAccount::kClientId + "&client_secret=" + DemoAccount::kClientSecret
            + "&device_code=" + deviceCode + "&grant_type=urn:ietf:params:oauth:grant-type:device_code";
    }
    std::string refreshForm(const std::string& refreshToken) const
    {
        return std::string("client_id=") + DemoAccount::kClientId + "&client_secret=" + DemoAccount::kClientSecret
            + "&grant_type=refresh_token&refresh_token=" + refreshToken;
    }
    // A signed-in access token, through the whole device flow.
    JsonValue signIn()
    {
        auto code = post("/device/code", deviceForm());
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns one. A refused approval is still recorded, and the token
        // answer then lacks its tokens.
        EXPECT_EQ(DemoServices::approveOnPort(services.port(), str(code.json, "user_code")), 200);
        return post("/token", tokenForm(str(code.json, "device_code"))).json;
    }

    // The order matters: services takes its data folder from folder, and client takes its port
    // from services. Destruction runs the other way, so the client goes first and the folder last.
    TemporaryDirectory folder;
    DemoServices services;
    httplib::Client client;
};

TEST_F(DemoServicesTest, CatalogueIsSpreadWideAndWevidiKeyHasTheStoredForm)
{
    const auto& videos = DemoCatalogue::videos();
    EXPECT_GE(videos.size(), 36u);
    auto [shortest, longest] = std::minmax_element(videos.begin(), videos.end(),
        [](const DemoVideo& a, const DemoVideo& b) { return a.lengthSeconds < b.lengthSeconds; });
    auto [least, most] = std::minmax_element(videos.begin(), videos.end(),
        [](const DemoVideo& a, const DemoVideo& b) { return a.viewCount < b.viewCount; });
    EXPECT_LT(shortest->lengthSeconds, 60);
    EXPECT_GT(longest->lengthSeconds, 3600);
    EXPECT_LT(least->viewCount, 100);
    EXPECT_GT(most->viewCount, 1000000);
    for (const DemoVideo& v : videos)
        EXPECT_EQ(v.id.size(), 11u) << v.title;
    EXPECT_EQ(std::strlen(DemoServices::kWevidiKey), 84u);
    EXPECT_EQ(std::strlen(DemoServices::kWevidiUserId), 11u);
}

TEST_F(DemoServicesTest, InvidiousListsHaveTheRealShapes)
{
    ASSERT_TRUE(services.isRunning());
    const std::string origin = services.origin();
    struct Case {
        const char* target;
        // Empty stands for absolute addresses below the services' own origin. The /alt instance
        // gives bare paths instead, so its case names the prefix "/vi/".
        const char* thumbnailPrefix; // of "videoThumbnails"[3].url
    };
    for (const Case& c : {Case{"/api/v1/trending", ""}, Case{"/api/v1/popular", ""}, Case{"/api/v1/top", ""},
                          Case{"/alt/api/v1/trending", "/vi/"}}) {
        SCOPED_TRACE(c.target);
        auto r = get(c.target);
        ASSERT_EQ(r.status, 200);
        EXPECT_NE(r.contentType.find("application/json"), std::string::npos);
        ASSERT_TRUE(r.json.is_array());
        ASSERT_EQ(r.json.as_array().size(), DemoCatalogue::videos().size());
        for (const JsonValue& entry : r.json.as_array()) {
            EXPECT_EQ(str(entry, "videoId").size(), 11u);
            EXPECT_FALSE(str(entry, "title").empty());
            EXPECT_FALSE(str(entry, "author").empty());
            EXPECT_GT(Json::integerValue(Json::find(entry, "lengthSeconds")), 0);
            const auto& thumbnails = entry.at("videoThumbnails").as_array();
            // An ASSERT, because the entry at index 3 is read next and a shorter list would be
            // overrun.
            ASSERT_GE(thumbnails.size(), 4u);
            const std::string url = str(thumbnails[3], "url");
            // Tests the first character of the prefix: for "" it is the terminating zero, so
            // origin + "/vi/" is expected; for "/vi/" the prefix itself is. A result of 0 from
            // rfind() means that the address starts with it.
            EXPECT_EQ(url.rfind(*c.thumbnailPrefix ? c.thumbnailPrefix : origin + "/vi/", 0), 0u) << url;
        }
    }
    // The most viewed come first.
    auto top = get("/api/v1/top").json.as_array();
    // The comparison is strict, so neighbours with equal counts still pass as sorted. The array
    // was copied out above because the reply it came from is a temporary.
    EXPECT_TRUE(std::is_sorted(top.begin(), top.end(), [](const JsonValue& a, const JsonValue& b) {
        return Json::integerValue(Json::find(a, "viewCount")) > Json::integerValue(Json::find(b, "viewCount"));
    }));
}

TEST_F(DemoServicesTest, SearchMatchesTitlesAndSuggestionsFollowThePrefix)
{
    auto found = get("/api/v1/search?q=cats").json;
    ASSERT_TRUE(found.is_array());
    // Written out by hand: a new sample title containing "cats" changes this number.
    EXPECT_EQ(found.as_array().size(), 3u);
    for (const JsonValue& entry : found.as_array())
        EXPECT_NE(DemoCatalogue::lowercase(str(entry, "title")).find("cats"), std::string::npos);
    // Decodes to "cats & dogs" and has to match as one phrase; matching single words would also
    // bring back the other titles with "cats".
    EXPECT_EQ(get("/api/v1/search?q=cats%20%26%20dogs").json.as_array().size(), 1u);
    EXPECT_TRUE(get("/api/v1/search?q=zzzz").json.as_array().empty());

    for (const char* prefix : {"ca", "cats", "orb", "tr"}) {
        SCOPED_TRACE(prefix);
        auto r = get(std::string("/api/v1/search/suggestions?q=") + prefix);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(str(r.json, "query"), prefix);
        const auto& suggestions = r.json.at("suggestions").as_array();
        EXPECT_FALSE(suggestions.empty());
        for (const JsonValue& s : suggestions) {
            std::string text(s.as_string());
            // The prefix may begin the suggestion or a later word: "orb" fits "orbit" and "an
            // orbit", but not "absorb". The comparison is case-sensitive, so suggestions are
            // expected in lower case.
            EXPECT_TRUE(text.rfind(prefix, 0) == 0 || text.find(std::string(" ") + prefix) != std::string::npos) << text;
        }
    }
    // An empty prefix would fit everything, yet the answer must be an empty list, with the key
    // still present.
    EXPECT_TRUE(get("/api/v1/search/suggestions?q=").json.at("suggestions").as_array().empty());
}

TEST_F(DemoServicesTest, OneVideoChannelsAndThumbnails)
{
    const DemoVideo& video = DemoCatalogue::videos().front();
    auto record = get("/api/v1/videos/" + video.id);
    ASSERT_EQ(record.status, 200);
    EXPECT_EQ(str(record.json, "title"), video.title);
    // No clips in this folder: the stream lists are there and empty.
    EXPECT_TRUE(record.json.at("formatStreams").as_array().empty());
    EXPECT_TRUE(record.json.at("adaptiveFormats").as_array().empty());
    // Eleven characters, the same length as a real id, so the refusal comes from the lookup and
    // not from a malformed id.
    EXPECT_EQ(get("/api/v1/videos/nosuchvideo").status, 404);
    // Captions by a path, as instances give them, answered in WebVTT.
    const auto& captions = record.json.at("captions").as_array();
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(str(captions[0], "label"), "English");
    EXPECT_EQ(str(captions[0], "language_code"), "en");
    // The address from the record is requested unchanged, which works because it is a path on the
    // same server.
    auto vtt = get(str(captions[0], "url"));
    EXPECT_EQ(vtt.status, 200);
    EXPECT_EQ(vtt.contentType.rfind("text/vtt", 0), 0u) << vtt.contentType;
    EXPECT_EQ(vtt.body.rfind("WEBVTT\n", 0), 0u);
    EXPECT_NE(vtt.body.find(video.title), std::string::npos);
    // The video exists here; an unknown label alone is enough for a 404.
    EXPECT_EQ(get("/api/v1/captions/" + video.id + "?label=Klingon").status, 404);

    // video.channel is an index into channels(), not a channel id.
    const DemoChannel& channel = DemoCatalogue::channels()[video.channel];
    auto videos = get("/api/v1/channels/" + channel.id + "/videos");
    ASSERT_EQ(videos.status, 200);
    ASSERT_TRUE(videos.json.is_object());
    EXPECT_EQ(videos.json.at("videos").as_array().size(), DemoCatalogue::videosOf(channel.id).size());
    EXPECT_EQ(get("/api/v1/channels/UCnosuchchannel/videos").status, 404);

    auto png = get("/vi/" + video.id + "/hqdefault.jpg");
    EXPECT_EQ(png.status, 200);
    // The path ends in .jpg but the picture is a PNG, so a client has to go by the content type or
    // the leading bytes, not the name.
    EXPECT_EQ(png.contentType, "image/png");
    // The eight-byte signature that opens every PNG file.
    EXPECT_EQ(png.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(get("/vi/AAAAAAAAAAA/hqdefault.jpg").status, 404);
}

// With clips: two streams with picture and sound; the adaptive list in the real order (the
// sound first), so its fourth entry, which the stored lists play, carries pictures only.
TEST(DemoRecordsTest, StreamsComeInTheShapesRealInstancesSend)
{
    // The fixture's helper is out of reach in a plain TEST, which this is because it builds
    // records without starting any services.
    auto str = [](const JsonValue& v, const char* key) {
        const auto* s = Json::findString(v, key);
        return s ? std::string(*s) : std::string();
    };
    // Nothing connects to this address; it only has to turn up in the stream addresses built from
    // it.
    DemoRecords::Addresses addresses{"http://127.0.0.1:1", false, "http://127.0.0.1:1/clips/"};
    const JsonObject record = DemoRecords::invidiousVideo(DemoCatalogue::videos().front(), addresses);
    std::vector<std::string> labels;
    for (const JsonValue& entry : record.at("formatStreams").as_array()) {
        labels.push_back(str(entry, "qualityLabel"));
        // mp4a is the codec name of AAC sound in MP4, so finding it shows that the stream carries
        // sound beside the picture.
        EXPECT_NE(str(entry, "type").find("mp4a"), std::string::npos);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"360p", "720p"}));
    std::vector<std::string> types;
    for (const JsonValue& entry : record.at("adaptiveFormats").as_array())
        types.push_back(str(entry, "type").substr(0, str(entry, "type").find(';')) + " " + str(entry, "qualityLabel"));
    // Each string is the type up to its ';', a space and the quality label. Sound streams have no
    // label, which leaves the trailing space in "audio/mp4 ".
    EXPECT_EQ(types, (std::vector<std::string>{"audio/mp4 ", "audio/webm ", "video/mp4 360p", "video/mp4 720p", "video/mp4 1080p"}));
    // Index 3 is the fourth entry: after two sound streams and the 360p picture comes the 720p
    // one.
    EXPECT_EQ(str(record.at("adaptiveFormats").as_array()[3], "url"), "http://127.0.0.1:1/clips/720p-video.mp4");
}

TEST_F(DemoServicesTest, WevidiNeedsItsKeyAndAnswersInItsShape)
{
    const std::string query = std::string("/api?key=") + DemoServices::kWevidiKey + "&uid=" + DemoServices::kWevidiUserId;
    // The user id is the right one, so the key alone decides the 403.
    EXPECT_EQ(get("/api?key=wrong&uid=" + std::string(DemoServices::kWevidiUserId) + "&action=trending").status, 403);
    auto trending = get(query + "&action=trending");
    ASSERT_EQ(trending.status, 200);
    // at(0) throws on an empty list, which fails the test here instead of reading past the end.
    // The reference stays valid because trending is a named variable.
    const auto& first = trending.json.at("videos").as_array().at(0);
    for (const char* key : {"video_id", "title", "author_displayname", "length", "views", "thumbnail_small"})
        EXPECT_TRUE(first.as_object().contains(key)) << key;
    EXPECT_EQ(get(query + "&action=search_videos&term=cats%20%26%20dogs").json.at("videos").as_array().size(), 1u);
    auto one = get(query + "&action=video_info&video_id=" + str(first, "video_id"));
    ASSERT_EQ(one.status, 200);
    // Only the type is checked: the fixture turns clips off, so the list may have nothing to hold.
    EXPECT_TRUE(one.json.at("sources").is_array());
    // With a valid key the request gets past the 403 and is refused for its action.
    EXPECT_EQ(get(query + "&action=nonsense").status, 400);
}

TEST_F(DemoServicesTest, DeviceFlowIsPendingUntilApprovedThenGivesTokens)
{
    auto discovery = get("/.well-known/openid-configuration");
    ASSERT_EQ(discovery.status, 200);
    // The endpoints must lie on the origin of these services, since a client that follows the
    // discovery document sends its sign-in there.
    EXPECT_EQ(str(discovery.json, "device_authorization_endpoint"), services.origin() + "/device/code");
    EXPECT_EQ(str(discovery.json, "token_endpoint"), services.origin() + "/token");

    auto code = post("/device/code", deviceForm());
    ASSERT_EQ(code.status, 200);
    EXPECT_EQ(str(code.json, "verification_url"), services.verificationUrl());
    const std::string device = str(code.json, "device_code");

    // The first poll finds the code waiting. The second follows at once and is told to slow down,
    // so the same unapproved code gives two different errors depending on the time between polls.
    auto pending = post("/token", tokenForm(device));
    EXPECT_EQ(pending.status, 428);
    EXPECT_EQ(str(pending.json, "error"), "authorization_pending");
    auto tooSoon = post("/token", tokenForm(device)); // within the 5 s interval
    EXPECT_EQ(tooSoon.status, 403);
    EXPECT_EQ(str(tooSoon.json, "error"), "slow_down");

    // An unknown code in the usual four-and-four shape.
    EXPECT_EQ(DemoServices::approveOnPort(services.port(), "nope-nope"), 404);
    // The code as typed by a person: lower case, without the hyphen.
    std::string typed = DemoCatalogue::lowercase(str(code.json, "user_code"));
    // Moves the hyphen out and cuts the tail, so "ABCD-EFGH", already in lower case, becomes
    // "abcdefgh". The services have to accept this as the same code.
    typed.erase(std::remove(typed.begin(), typed.end(), '-'), typed.end());
    EXPECT_EQ(DemoServices::approveOnPort(services.port(), typed), 200);

    // Sent straight after the poll that was told to slow down, so an approved code has to be
    // answered even though the interval has not passed.
    auto tokens = post("/token", tokenForm(device));
    ASSERT_EQ(tokens.status, 200);
    EXPECT_FALSE(str(tokens.json, "access_token").empty());
    EXPECT_FALSE(str(tokens.json, "refresh_token").empty());
    EXPECT_EQ(str(tokens.json, "token_type"), "Bearer");
    // A device code serves once.
    auto again = post("/token", tokenForm(device));
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(str(again.json, "error"), "invalid_grant");

    auto refreshed = post("/token", refreshForm(str(tokens.json, "refresh_token")));
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_FALSE(str(refreshed.json, "access_token").empty());
    // Renewal hands out an access token only, so a client must keep the refresh token it already
    // has and not overwrite it with an empty one.
    EXPECT_FALSE(refreshed.json.as_object().contains("refresh_token"));

    auto unknown = post("/token", refreshForm("demo-refresh-unknown"));
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(str(unknown.json, "error"), "invalid_grant");
    // Revoked: refused from then on.
    EXPECT_EQ(post("/revoke", "token=" + str(tokens.json, "refresh_token")).status, 200);
    // The same token renewed successfully above, so the 400 is the effect of the revocation.
    EXPECT_EQ(post("/token", refreshForm(str(tokens.json, "refresh_token"))).status, 400);
}

TEST_F(DemoServicesTest, DeniedCodesAndWrongClientsAreRefused)
{
    auto code = post("/device/code", deviceForm());
    ASSERT_EQ(get("/device/deny?code=" + str(code.json, "user_code")).status, 200);
    auto denied = post("/token", tokenForm(str(code.json, "device_code")));
    // The status is the same 403 that polling too soon gives; only the error field tells a client
    // to stop instead of waiting.
    EXPECT_EQ(denied.status, 403);
    EXPECT_EQ(str(denied.json, "error"), "access_denied");

    auto wrongClient = post("/device/code", "client_id=someone-else&scope=x");
    EXPECT_EQ(wrongClient.status, 401);
    EXPECT_EQ(str(wrongClient.json, "error"), "invalid_client");
    // The refresh token is made up as well, but the answer is 401 and not 400: the client is
    // checked before the token.
    EXPECT_EQ(post("/token", "client_id=x&client_secret=y&grant_type=refresh_token&refresh_token=z").status, 401);
    // Here the client is right and the device code unknown, which gives the 400.
    EXPECT_EQ(post("/token", tokenForm("no-such-device-code")).status, 400);
}

TEST_F(DemoServicesTest, SubscriptionsNeedATokenAndPageFiftyAtATime)
{
    const std::string query = "/youtube/v3/subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50";
    EXPECT_EQ(get(query).status, 401);
    // A token that was never issued is refused just like a missing one.
    EXPECT_EQ(get(query, {{"Authorization", "Bearer made-up"}}).status, 401);

    // signIn() runs the whole device flow on this fixture's services, so the token is known to the
    // server asked below.
    const httplib::Headers auth{{"Authorization", "Bearer " + str(signIn(), "access_token")}};
    auto first = get(query, auth);
    ASSERT_EQ(first.status, 200);
    const auto& items = first.json.at("items").as_array();
    ASSERT_EQ(items.size(), 50u);
    std::vector<std::string> titles;
    for (const JsonValue& item : items) {
        const JsonValue& snippet = item.at("snippet");
        // Lower case, because the order asked for ignores case: compared as bytes, "apple" would
        // come after "Zebra" and the sorted check would fail.
        titles.push_back(DemoCatalogue::lowercase(str(snippet, "title")));
        EXPECT_EQ(str(snippet.at("resourceId"), "channelId").rfind("UC", 0), 0u);
        // The length of a UTC time with milliseconds, YYYY-MM-DDTHH:MM:SS.mmmZ: 10 for the date, 1
        // for the T, 12 for the time and 1 for the Z.
        EXPECT_EQ(str(snippet, "publishedAt").size(), 24u);
        EXPECT_FALSE(str(snippet.at("thumbnails").at("medium"), "url").empty());
    }
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end()));
    const std::string next = str(first.json, "nextPageToken");
    ASSERT_FALSE(next.empty());
    // The total counts all subscriptions, not the 50 on this page.
    EXPECT_EQ(Json::integerValue(Json::find(first.json.at("pageInfo"), "totalResults")),
              std::int64_t(DemoCatalogue::subscribedChannels().size()));

    auto second = get(query + "&pageToken=" + next, auth);
    ASSERT_EQ(second.status, 200);
    // The subtraction is unsigned, but the full first page asserted above means that there are at
    // least 50 channels.
    EXPECT_EQ(second.json.at("items").as_array().size(), DemoCatalogue::subscribedChannels().size() - 50);
    EXPECT_FALSE(second.json.as_object().contains("nextPageToken"));
    // The page token must be one the service gave out; an unreadable one is an error and does not
    // fall back to the first page.
    EXPECT_EQ(get(query + "&pageToken=garbage", auth).status, 400);
    // One above the limit of 50 is refused, not cut down to 50.
    EXPECT_EQ(get("/youtube/v3/subscriptions?mine=true&maxResults=51", auth).status, 400);
}

// The signed-in demo (quill --demo --signed-in) starts from these tokens instead of a device
// sign-in: the Data API takes the access token, the token endpoint renews the refresh token,
// and a revoked one is refused like any other.
TEST_F(DemoServicesTest, SignInWithoutADeviceCodeGivesTokensTheServicesAccept)
{
    const DemoServer::Tokens tokens = services.signIn();
    ASSERT_FALSE(tokens.accessToken.empty());
    ASSERT_FALSE(tokens.refreshToken.empty());
    // Each call issues a fresh access token, so two sign-ins do not share one.
    EXPECT_NE(tokens.accessToken, services.signIn().accessToken);
    const std::string query = "/youtube/v3/subscriptions?mine=true&maxResults=50";
    EXPECT_EQ(get(query, {{"Authorization", "Bearer " + tokens.accessToken}}).status, 200);

    auto refreshed = post("/token", refreshForm(tokens.refreshToken));
    ASSERT_EQ(refreshed.status, 200);
    // The renewed access token has to work for the Data API too, not just be present in the
    // answer.
    EXPECT_EQ(get(query, {{"Authorization", "Bearer " + str(refreshed.json, "access_token")}}).status, 200);
    EXPECT_EQ(post("/revoke", "token=" + tokens.refreshToken).status, 200);
    EXPECT_EQ(post("/token", refreshForm(tokens.refreshToken)).status, 400);
    // This access token was accepted above. Revoking the refresh token issued with it ends it as
    // well, so a signed-out client cannot go on using it.
    EXPECT_EQ(get(query, {{"Authorization", "Bearer " + tokens.accessToken}}).status, 401);
}

TEST(DemoServicesPort, ABusyPortIsReportedNotServed)
{
    TemporaryDirectory folder;
    DemoServices::Options options;
    options.makeClips = false;
    options.dataFolder = folder.path();
    // Takes a free port, which the second instance is then told to use while this one still holds
    // it.
    DemoServices first(options);
    ASSERT_TRUE(first.isRunning());
    options.port = first.port();
    // The constructor returns normally even when the port is taken; the caller learns of it from
    // isRunning() and problem().
    DemoServices second(options);
    EXPECT_FALSE(second.isRunning());
    EXPECT_FALSE(second.problem().empty());
    // A 404 for an unknown code is still an HTTP answer, so the first instance goes on serving its
    // port after the second one failed.
    EXPECT_EQ(DemoServices::approveOnPort(first.port(), "ABCD-EFGH"), 404);
}

} // namespace
} // namespace quill::test
