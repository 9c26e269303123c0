#pragma once

#include <memory>

namespace quill {

class GoogleOAuth;
class Keychain;

// The account step of the launch: creates the process's GoogleOAuth (discovery included)
// and, when the store holds a refresh token, renews the access token; a failed renewal
// shows "Oops!" / "Failed to renew OAuth token, please login again!" and the launch goes on.
// Main thread; blocks it for the network work.
class AccountStartUp {
public:
    AccountStartUp() = delete;

    static std::shared_ptr<GoogleOAuth> run(Keychain& store);
};

} // namespace quill
