#include "app/DemoLaunch.h"

#include "app/AppDelegate.h"
#include "account/GoogleOAuth.h"
#include "demo/DemoServicesLoader.h"
#include "library/FollowedChannels.h"
#include "library/Library.h"
#include "library/WatchHistory.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "playback/DirectPlayback.h"
#include "playback/WatchSession.h"
#include "screens/FavoritesViewController.h"
#include "settings/AppConfig.h"

#include <chrono>

namespace quill {
namespace {

// The library the demo starts with, in the library folder the caller chose: a short history
// (the most viewed video half watched, the next two watched to the end and barely begun)
// and the channels of the first two of them followed. The records come from the services.
void seedLibrary(const DemoServer& services)
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::vector<std::string> ids = services.mostViewedIds();
    constexpr double kWatched[] = {0.5, 1.0, 0.1};
    constexpr std::int64_t kAgo[] = {3600, 86400, 3 * 86400};
    std::vector<HistoryEntry> history;
    std::vector<FollowedChannel> channels;
    for (std::size_t i = 0; i < ids.size() && i < std::size(kWatched); ++i) {
        const std::optional<JsonValue> record = DirectPlayback::getVideoJSON(ids[i]);
        if (!record)
            continue;
        HistoryEntry entry = WatchSession::entryFor(*record, Backend::Invidious, ids[i], services.invidiousApi());
        entry.position = entry.duration * kWatched[i];
        entry.watchedAt = now - kAgo[i];
        history.push_back(std::move(entry));
        const auto* channelId = Json::findString(*record, "authorId");
        if (channels.size() < 2 && channelId && !Library::channels().isFollowed(std::string(*channelId)))
            channels.push_back({std::string(*channelId), history.back().author,
                                services.origin() + "/ggpht/" + std::string(*channelId) + ".png", now - kAgo[i]});
    }
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) // the oldest first
        Library::history().record(*entry);
    Library::channels().merge(channels);
}

} // namespace

std::vector<std::string> DemoLaunch::seededFavorites(const std::vector<std::string>& mostViewedIds)
{
    // Every other one of the most viewed: the favourites differ from the Most Viewed tab's top.
    std::vector<std::string> ids;
    for (std::size_t i = 1; i < mostViewedIds.size() && ids.size() < kSeededFavorites; i += 2)
        ids.push_back(mostViewedIds[i]);
    return ids;
}

std::unique_ptr<DemoServer> DemoLaunch::start(const Setup& setup, std::ostream& err)
{
    DemoServer::Options options;
    options.makeClips = setup.makeClips;
    std::string problem;
    auto services = DemoServicesLoader::create(options, &problem);
    if (!services) {
        err << "quill: the demo services cannot be loaded: " << problem << "\n";
        return nullptr;
    }
    if (!services->isRunning()) {
        err << "quill: the demo services cannot start: " << services->problem() << "\n";
        return nullptr;
    }
    AppConfig::setShared(services->configuration());
    // The demo's tokens stay in memory, away from the user's own keyring.
    static Keychain demoTokens(Keychain::Backend::Memory);
    Keychain::setShared(&demoTokens);
    if (setup.signedIn) {
        // As a finished device sign-in leaves them; the launch renews the access token.
        DemoServer::Tokens tokens = services->signIn();
        demoTokens.setString(tokens.accessToken, GoogleOAuth::kAccessTokenItem);
        demoTokens.setString(tokens.refreshToken, GoogleOAuth::kRefreshTokenItem);
    }
    if (setup.waitForClips && !services->waitForClips())
        err << "quill: the demo has no sample clips (ffmpeg is needed to make them)\n";

    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString(AppDelegate::kApiEndpointKey, services->invidiousApi());
    defaults.setInteger(AppDelegate::kBackendKey, 0); // the number 0: Invidious
    JsonArray favorites;
    for (const std::string& id : seededFavorites(services->mostViewedIds()))
        favorites.push_back(JsonValue(id));
    defaults.setObject(FavoritesViewController::kFavoritesKey, favorites);
    seedLibrary(*services);
    return services;
}

} // namespace quill
