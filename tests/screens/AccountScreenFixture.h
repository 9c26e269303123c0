#pragma once

// The ground of the account screens' tests: the screen fixture with a fake Google account
// service (discovery, device code, tokens) on its own loopback server, and a fake Data API
// subscriptions endpoint on the fixture's server.
#include "platform/foundation/Json.h"
#include "platform/ui/navigation/NavigationController.h"
#include "settings/AppConfig.h"
#include "support/account/FakeGoogle.h"
#include "screens/ScreenRecords.h"
#include "support/screens/ScreenFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quill::test {

class AccountScreenFixture : public ScreenFixture {
protected:
    // No log line holds a token, a code or the client secret.
    void TearDown() override
    {
        for (const auto& line : log.lines())
            for (const char* secret : {FakeGoogle::kClientSecret, FakeGoogle::kDeviceCode, FakeGoogle::kUserCode,
                                       FakeGoogle::kAccessToken, FakeGoogle::kRefreshToken,
                                       FakeGoogle::kRenewedAccessToken})
                EXPECT_EQ(line.find(secret), std::string::npos) << "log line: " << line;
        ScreenFixture::TearDown();
    }

    // Before launch: the catalogue on the fixture's server (empty trending lists), the
    // account service on google's, the Data API back on the fixture's server.
    void useAccount(Backend backend = Backend::Invidious)
    {
        server.respond("/api/v1/trending", FakeResponse::ok("[]"));
        ScreenRecords::routeWevidi(server, R"({"videos":[]})");
        useCatalogue(backend);
        Config config = AppConfig::shared();
        google.configure(config);
        config.setValue(AppConfig::kDataApiBase, server.url("/youtube/v3"));
        AppConfig::setShared(std::move(config));
    }

    struct Channel {
        std::string title;
        std::string channelId;
        std::string publishedAt = "2015-07-01T12:00:00Z";
    };

    // The subscriptions endpoint as the Data API answers it: the access token must be the
    // one given (else 401, as for an expired token), the list ordered by title when asked
    // alphabetically, at most maxResults (default 5) items on a page, and a "nextPageToken"
    // while more follow ("CDIQAA" names the item at 50, as Google's do; others are "T" and
    // the index). An unknown page token is a 400.
    void serveSubscriptions(std::vector<Channel> channels, std::string validToken = FakeGoogle::kAccessToken)
    {
        std::string base = server.baseUrl();
        server.respondWith("/youtube/v3/subscriptions", [channels, validToken, base](const RecordedRequest& request) {
            if (request.header("Authorization") != "Bearer " + validToken)
                return FakeResponse::withStatus(
                    401, R"({"error":{"code":401,"message":"Request had invalid authentication credentials.","status":"UNAUTHENTICATED"}})");
            auto sorted = channels;
            if (request.target.find("order=alphabetical") != std::string::npos)
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [](const Channel& a, const Channel& b) { return a.title < b.title; });
            std::size_t max = 5;
            if (auto at = request.target.find("maxResults="); at != std::string::npos)
                max = std::stoul(request.target.substr(at + 11));
            std::size_t first = 0;
            if (auto at = request.target.find("pageToken="); at != std::string::npos) {
                const std::string token = request.target.substr(at + 10, request.target.find('&', at) - at - 10);
                if (token == "CDIQAA")
                    first = 50;
                else if (token.size() > 1 && token[0] == 'T')
                    first = std::stoul(token.substr(1));
                else
                    return FakeResponse::withStatus(400, R"({"error":{"code":400,"message":"invalid page token"}})");
            }
            JsonArray items;
            for (std::size_t i = first; i < sorted.size() && i < first + max; ++i) {
                const Channel& c = sorted[i];
                items.push_back(JsonObject{
                    {"kind", "youtube#subscription"},
                    {"id", "sub-" + c.channelId},
                    {"snippet", JsonObject{{"publishedAt", c.publishedAt},
                                           {"title", c.title},
                                           {"resourceId", JsonObject{{"kind", "youtube#channel"}, {"channelId", c.channelId}}},
                                           {"thumbnails", JsonObject{{"medium", JsonObject{{"url", base + "/ct/" + c.channelId + ".jpg"}}}}}}},
                });
            }
            JsonObject page{{"kind", "youtube#SubscriptionListResponse"},
                            {"pageInfo", JsonObject{{"totalResults", sorted.size()}, {"resultsPerPage", max}}},
                            {"items", std::move(items)}};
            if (const std::size_t next = first + max; next < sorted.size())
                page["nextPageToken"] = next == 50 ? std::string("CDIQAA") : "T" + std::to_string(next);
            return FakeResponse::ok(Json::serialize(page));
        });
    }

    // The top screen of the More tab, as Screen (nullptr when it is another class).
    template <typename Screen>
    Screen* moreTop() const
    {
        return dynamic_cast<Screen*>(navigationController(MainLayout::kMoreTab).topViewController());
    }

    FakeGoogle google;
};

} // namespace quill::test
