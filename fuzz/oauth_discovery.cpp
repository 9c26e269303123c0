// The OpenID discovery document as GoogleOAuthURLProvider reads it: the body's top-level
// object, then the three endpoints. An endpoint is kept exactly as the document's text, and
// only when that is a non-empty text without spaces or control characters (the transport is
// handed nothing else).

#include "FuzzSupport.h"

#include "account/GoogleOAuthURLProvider.h"
#include "platform/foundation/Json.h"

using namespace quill;
using fuzz::check;

namespace {

std::optional<std::string> expectedEndpoint(const JsonValue& document, const char* key)
{
    const auto* text = Json::findString(document, key);
    if (!text || text->empty())
        return std::nullopt;
    for (unsigned char c : *text)
        if (c <= 0x20 || c == 0x7F)
            return std::nullopt;
    return std::string(*text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body = fuzz::text(data, size);
    const std::optional<JsonValue> parsed = Json::parse(body);
    const auto document = GoogleOAuthURLProvider::openIDConfigurationIn(body);
    check(document.has_value() == (parsed && parsed->is_object()), "a document from a body that is not an object");
    if (!document)
        return 0;
    check(*document == parsed->get_object(), "the document differs from the body");

    const auto provider = GoogleOAuthURLProvider::withDocument(*document);
    check(provider != nullptr, "no provider for a document");
    check(provider->authorizationEndpoint() == expectedEndpoint(*parsed, "authorization_endpoint"),
          "authorization endpoint is not the document's");
    check(provider->deviceAuthorizationEndpoint() == expectedEndpoint(*parsed, "device_authorization_endpoint"),
          "device authorization endpoint is not the document's");
    check(provider->tokenEndpoint() == expectedEndpoint(*parsed, "token_endpoint"),
          "token endpoint is not the document's");
    return 0;
}
