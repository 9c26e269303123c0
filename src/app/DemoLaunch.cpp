#include "app/DemoLaunch.h"

#include "app/AppDelegate.h"
#include "account/GoogleOAuth.h"
#include "demo/DemoServicesLoader.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "screens/FavoritesViewController.h"
#include "settings/AppConfig.h"

namespace quill {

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
    return services;
}

} // namespace quill
