// The device authorization endpoint's answer as the sign-in reads it (GoogleOAuth): the
// body's object (an "error" object refused), the three texts the prompt needs, and the device
// code sent back in the token request's form, where it must stay one field whatever it holds.

#include "FuzzSupport.h"

#include "account/FormBody.h"
#include "account/GoogleOAuth.h"
#include "platform/foundation/Json.h"

using namespace quill;
using fuzz::check;

namespace {

std::optional<std::string> nonEmptyText(const JsonValue& answer, const char* key)
{
    const auto* text = Json::findString(answer, key);
    return text && !text->empty() ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(fuzz::text(data, size));
    const std::optional<JsonValue> parsed = Json::parse(body);
    const bool isObject = parsed && parsed->is_object();
    const bool isError = isObject && parsed->get_object().contains("error");

    std::optional<JsonObject> refused;
    const auto answer = GoogleOAuth::answerIn(body, &refused);
    check(answer.has_value() == (isObject && !isError), "an answer from a body that is not a plain object");
    check(refused.has_value() == isError, "an error answer not refused");
    if (refused)
        check(*refused == parsed->get_object(), "the refused answer differs from the body");
    if (!answer)
        return 0;
    check(*answer == parsed->get_object(), "the answer differs from the body");

    const auto authorization = GoogleOAuth::deviceAuthorizationIn(*answer);
    const auto deviceCode = nonEmptyText(*parsed, "device_code");
    const auto userCode = nonEmptyText(*parsed, "user_code");
    const auto verificationUrl = nonEmptyText(*parsed, "verification_url");
    check(authorization.has_value() == (deviceCode && userCode && verificationUrl),
          "a device authorization without its three texts");
    if (!authorization)
        return 0;
    check(authorization->deviceCode == *deviceCode && authorization->userCode == *userCode
              && authorization->verificationUrl == *verificationUrl,
          "the device authorization is not the answer's texts");

    // The token request's form, as getAuthTokens sends it.
    const fuzz::FormFields fields{{"client_id", "123456789012-abc.apps.googleusercontent.com"},
                                  {"client_secret", "GOCSPX-secret"},
                                  {"device_code", authorization->deviceCode},
                                  {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}};
    const auto decoded = fuzz::decodeForm(FormBody::encode(fields));
    check(decoded && *decoded == fields, "the device code changed the token request's fields");
    return 0;
}
