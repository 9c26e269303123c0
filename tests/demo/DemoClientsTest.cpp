/*
 * Runs the application's catalogue, sign-in and subscription clients against demo services started
 * inside the test process. The fixture publishes the services' addresses as process-wide settings
 * and configuration, which the clients pick up because most calls here take no address, and its
 * destructor puts earlier values back. The sign-in test acts as the user: it reads the code from
 * the visible alert, presses its buttons and approves the code over HTTP. The tokens this leaves
 * in the store then feed the renewal and the paged subscription requests.
 */
#include "account/GoogleOAuth.h"
#include "account/YoutubeAPI.h"
#include "catalogue/InvidiousAPI.h"
#include "catalogue/WevidiAPI.h"
#include "demo/DemoCatalogue.h"
#include "demo/DemoServices.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/TemporaryDirectory.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/alerts/AlertView.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace quill::test {
namespace {

// The application's own clients, configured as quill --demo configures them.
class DemoClientsTest : public ::testing::Test {
protected:
    DemoClientsTest() : services(options())
    {
        // Read before publish() replaces it. It may be null, so the destructor checks before
        // putting it back.
        previous_ = Settings::current();
        Settings::publish(Settings{services.invidiousApi(), Settings::kInvidious, 1});
        AppConfig::setShared(services.configuration());
    }
    ~DemoClientsTest() override
    {
        // The tests count visible alerts, so one left up by a failed assertion would upset the
        // next test.
        for (auto& alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (previous_)
            Settings::publish(*previous_);
        AppConfig::setShared(AppConfig::defaults());
    }
    DemoServices::Options options()
    {
        DemoServices::Options o;
        o.dataFolder = folder.path();
        o.makeClips = false;
        o.pollInterval = std::chrono::seconds(0); // "Done!" may be pressed again at once
        return o;
    }

    // Members are initialised in this order: options() reads folder.path() while services is being
    // built, so folder has to come first.
    TemporaryDirectory folder;
    DemoServices services;
    std::shared_ptr<const Settings> previous_;
};

TEST_F(DemoClientsTest, CatalogueClientsReadTheSampleCatalogue)
{
    auto trending = InvidiousAPI::getTrending();
    ASSERT_TRUE(trending && trending->is_array());
    EXPECT_EQ(trending->as_array().size(), DemoCatalogue::videos().size());
    auto found = InvidiousAPI::getSearchResultsFor("cats & dogs");
    ASSERT_TRUE(found && found->is_array());
    // The '&' must reach the service escaped. Left bare it would end the search value after
    // "cats", and a search for that word alone matches three titles, not one.
    ASSERT_EQ(found->as_array().size(), 1u);
    EXPECT_EQ(Json::findString(found->as_array()[0], "title")->c_str(), std::string("Cats & Dogs: A Platformer"));
    auto suggestions = InvidiousAPI::getSuggestionsFor("orbi");
    ASSERT_TRUE(suggestions && suggestions->is_array());
    EXPECT_FALSE(suggestions->as_array().empty());
    const DemoChannel& channel = DemoCatalogue::channels().front();
    auto channelVideos = InvidiousAPI::getVideosFor(channel.id);
    ASSERT_TRUE(channelVideos && channelVideos->is_object());

    auto wevidi = WevidiAPI::getTrending();
    ASSERT_TRUE(wevidi && wevidi->is_array());
    EXPECT_EQ(wevidi->as_array().size(), DemoCatalogue::videos().size());
    auto one = WevidiAPI::getVideoFor(DemoCatalogue::videos().front().id);
    ASSERT_TRUE(one && one->is_object());
    EXPECT_EQ(*Json::findString(*one, "title"), DemoCatalogue::videos().front().title);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(DemoClientsTest, SignInApprovedOnTheServicesThenSubscriptions)
{
    Keychain store(Keychain::Backend::Memory);
    GoogleOAuth oauth(store);
    EXPECT_FALSE(oauth.error());

    oauth.startAuthFlow();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    auto prompt = AlertView::visibleAlerts().front();
    // "Enter this code ABCD-EFGH to http://127.0.0.1:PORT/device"
    const std::string message = prompt->message();
    const std::string before = "Enter this code ";
    // rfind() from position 0 can match only at the start, so this tests the prefix.
    ASSERT_EQ(message.rfind(before, 0), 0u) << message;
    // Nine characters: four, a hyphen and four more. Rebuilding the whole message below shows that
    // the cut took neither too much nor too little.
    const std::string code = message.substr(before.size(), 9);
    EXPECT_EQ(message, before + code + " to " + services.verificationUrl());

    // "Done!" before the approval: the same prompt again, saying so; nothing is stored.
    prompt->pressButton(1);
    ASSERT_TRUE(RunLoop::runUntil([] { return !AlertView::visibleAlerts().empty(); }));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    prompt = AlertView::visibleAlerts().front();
    // The old message is repeated in front, so the code read from the first prompt still holds and
    // is the one approved next.
    EXPECT_EQ(prompt->message(), message + "\n" + GoogleOAuth::kNotApprovedLine);
    EXPECT_FALSE(store.hasItem(GoogleOAuth::kAccessTokenItem));

    ASSERT_EQ(DemoServices::approveOnPort(services.port(), code), 200);
    prompt->pressButton(1);
    ASSERT_TRUE(RunLoop::runUntil([] { return !AlertView::visibleAlerts().empty(); }));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->message(), "Authentication Success!");
    AlertView::visibleAlerts().front()->pressButton(0);
    const auto refresh = store.stringForKey(GoogleOAuth::kRefreshTokenItem);
    ASSERT_TRUE(refresh);

    // Renewal: a new access token, the refresh token kept.
    const auto firstAccess = store.stringForKey(GoogleOAuth::kAccessTokenItem);
    EXPECT_TRUE(oauth.refreshAccessToken());
    // Both sides are optionals; a lost token would also differ here, but the client built below
    // needs a stored one.
    EXPECT_NE(store.stringForKey(GoogleOAuth::kAccessTokenItem), firstAccess);
    EXPECT_EQ(store.stringForKey(GoogleOAuth::kRefreshTokenItem), refresh);

    auto api = YoutubeAPI::initWithToken(store.stringForKey(GoogleOAuth::kAccessTokenItem));
    ASSERT_TRUE(api);
    auto subscriptions = api->getSubscriptions();
    ASSERT_TRUE(subscriptions);
    // One page holds 50 entries, so 62 subscriptions leave 62 - 50 = 12 for the second page, which
    // names no further one.
    EXPECT_EQ(subscriptions->at("items").as_array().size(), 50u);
    // The rest of the demo account's 62 on the page the first one names.
    auto next = YoutubeAPI::nextPageTokenIn(*subscriptions);
    ASSERT_TRUE(next);
    auto rest = api->getSubscriptions(*next);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->at("items").as_array().size(), 12u);
    EXPECT_FALSE(YoutubeAPI::nextPageTokenIn(*rest));
    // A client is made even for a token that was not issued; the refusal shows as an empty result
    // of the request.
    EXPECT_FALSE(YoutubeAPI::initWithToken(std::string("not-issued"))->getSubscriptions());
}

} // namespace
} // namespace quill::test
