/*
 * Builds the sign-in object on the given store and returns it whether or not the renewal worked;
 * looking for a refresh token first spares a signed-out launch the request and the alert.
 */
#include "account/AccountStartUp.h"

#include "account/GoogleOAuth.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/alerts/AlertView.h"

namespace quill {

std::shared_ptr<GoogleOAuth> AccountStartUp::run(Keychain& store)
{
    auto oauth = std::make_shared<GoogleOAuth>(store);
    if (store.hasItem(GoogleOAuth::kRefreshTokenItem) && !oauth->refreshAccessToken()) {
        // Nobody handles its button: "Ok" only closes it.
        AlertView::create("Oops!", "Failed to renew OAuth token, please login again!", nullptr, "Ok")->show();
    }
    return oauth;
}

} // namespace quill
