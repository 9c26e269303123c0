#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// The OAuth endpoints of the Google account service, read once from its OpenID
// configuration document. Immutable once created; owned by GoogleOAuth.
class GoogleOAuthURLProvider {
public:
    // Loads the document at documentUrl (blocking the calling thread) and yields a provider,
    // or nullptr when the document could not be loaded or is not a JSON object. An endpoint
    // whose key is missing, or not a text, stays absent.
    static std::unique_ptr<GoogleOAuthURLProvider> create(const std::optional<std::string>& documentUrl);

    // Writes "start2", loads the document with the platform loader and yields its top-level
    // object; nothing when no body came ("failed" is logged when the body is not an object).
    static std::optional<JsonObject> getOpenIDConfiguration(const std::string& documentUrl);
    // The document's top-level object read from its body; nothing ("failed" logged) when the
    // body is not a JSON object.
    static std::optional<JsonObject> openIDConfigurationIn(std::string_view body);
    // A provider with the endpoints document gives (the rule of create).
    static std::unique_ptr<GoogleOAuthURLProvider> withDocument(const JsonObject& document);

    const std::optional<std::string>& authorizationEndpoint() const { return authorizationEndpoint_; }
    const std::optional<std::string>& deviceAuthorizationEndpoint() const { return deviceAuthorizationEndpoint_; }
    const std::optional<std::string>& tokenEndpoint() const { return tokenEndpoint_; }

private:
    GoogleOAuthURLProvider() = default;

    std::optional<std::string> authorizationEndpoint_;
    std::optional<std::string> deviceAuthorizationEndpoint_;
    std::optional<std::string> tokenEndpoint_;
};

} // namespace quill
