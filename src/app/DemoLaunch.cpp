#include "app/DemoLaunch.h"

#include "app/AppDelegate.h"
#include "demo/DemoCatalogue.h"
#include "demo/DemoServices.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "screens/FavoritesViewController.h"
#include "settings/AppConfig.h"

namespace quill {

std::vector<std::string> DemoLaunch::seededFavorites()
{
    std::vector<std::string> ids;
    for (const DemoVideo* video : DemoCatalogue::mostViewed()) {
        if (ids.size() == kSeededFavorites)
            break;
        // Every other one of the most viewed: the favourites differ from the Most Viewed tab's top.
        if ((video - DemoCatalogue::videos().data()) % 2 == 1)
            ids.push_back(video->id);
    }
    return ids;
}

std::unique_ptr<DemoServices> DemoLaunch::start(bool makeClips, std::ostream& err)
{
    DemoServices::Options options;
    options.makeClips = makeClips;
    auto services = std::make_unique<DemoServices>(options);
    if (!services->isRunning()) {
        err << "quill: the demo services cannot start: " << services->problem() << "\n";
        return nullptr;
    }
    AppConfig::setShared(services->configuration());
    // The demo's tokens stay in memory, away from the user's own keyring.
    static Keychain demoTokens(Keychain::Backend::Memory);
    Keychain::setShared(&demoTokens);

    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setString(AppDelegate::kApiEndpointKey, services->invidiousApi());
    defaults.setInteger(AppDelegate::kBackendKey, 0); // the number 0: Invidious
    JsonArray favorites;
    for (const std::string& id : seededFavorites())
        favorites.push_back(JsonValue(id));
    defaults.setObject(FavoritesViewController::kFavoritesKey, favorites);
    return services;
}

} // namespace quill
