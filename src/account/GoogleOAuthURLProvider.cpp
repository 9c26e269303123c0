/*
 * Turns an OpenID configuration document into a provider holding three optional endpoint
 * addresses. create() loads and parses the document through getOpenIDConfiguration(), then
 * withDocument() picks the endpoints out of the parsed object. Loading, parsing and picking are
 * separate steps, so a body or an object already at hand can enter halfway.
 */
#include "account/GoogleOAuthURLProvider.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/loading/URLLoader.h"

namespace quill {
namespace {

// A URL from a document value: only a non-empty text without spaces or control characters
// makes one (as a URL-from-string constructor would refuse the rest).
std::optional<std::string> urlFrom(const JsonObject& document, const char* key)
{
    auto found = document.find(key);
    if (found == document.end() || !found->value().is_string())
        return std::nullopt;
    std::string text(found->value().get_string());
    if (text.empty())
        return std::nullopt;
    // The unsigned type matters: where char is signed, a byte such as 0xC3 would be negative, fall
    // under 0x20 and refuse non-ASCII text.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F)
            return std::nullopt;
    return text;
}

} // namespace

std::optional<JsonObject> GoogleOAuthURLProvider::getOpenIDConfiguration(const std::string& documentUrl)
{
    Log::write("start2");
    auto body = URLLoader::contentsOfURL(documentUrl);
    if (!body)
        return std::nullopt;
    return openIDConfigurationIn(*body);
}

std::optional<JsonObject> GoogleOAuthURLProvider::openIDConfigurationIn(std::string_view body)
{
    auto parsed = Json::parse(body);
    if (!parsed || !parsed->is_object()) {
        Log::write("failed");
        return std::nullopt;
    }
    return std::move(parsed->as_object());
}

std::unique_ptr<GoogleOAuthURLProvider> GoogleOAuthURLProvider::create(const std::optional<std::string>& documentUrl)
{
    if (!documentUrl)
        return nullptr;
    auto document = getOpenIDConfiguration(*documentUrl);
    if (!document)
        return nullptr;
    return withDocument(*document);
}

std::unique_ptr<GoogleOAuthURLProvider> GoogleOAuthURLProvider::withDocument(const JsonObject& document)
{
    // The constructor is private, so std::make_unique cannot reach it. The endpoints are read
    // independently: a document without a token endpoint still yields a provider.
    std::unique_ptr<GoogleOAuthURLProvider> provider(new GoogleOAuthURLProvider);
    provider->authorizationEndpoint_ = urlFrom(document, "authorization_endpoint");
    provider->deviceAuthorizationEndpoint_ = urlFrom(document, "device_authorization_endpoint");
    provider->tokenEndpoint_ = urlFrom(document, "token_endpoint");
    return provider;
}

} // namespace quill
