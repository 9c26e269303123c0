/*
 * Sends queries with a bearer token to one base address and returns the answers as parsed JSON. A
 * client comes from initWithToken, which refuses an absent or empty token, so requests start out
 * with one. getSubscriptions passes a fixed query through executeQuery and narrows the answer to
 * an object. Failures on that path end as nullopt, so a caller cannot tell a transport error from
 * an unexpected body.
 */
#include "account/YoutubeAPI.h"

#include "net/URLConnection.h"
#include "platform/foundation/Log.h"
#include "settings/AppConfig.h"

namespace quill {

YoutubeAPI::YoutubeAPI(std::string token, std::string base) : accessToken_(std::move(token)), base_(std::move(base))
{
    // The base is configured with or without its closing slash; queries go behind it.
    if (base_.empty() || base_.back() != '/')
        base_ += '/';
}

std::unique_ptr<YoutubeAPI> YoutubeAPI::initWithToken(const std::optional<std::string>& token,
                                                      std::optional<std::string> dataApiBase)
{
    if (!token || token->empty())
        return nullptr;
    // The configuration is asked only when no base was given; an empty string counts as given.
    if (!dataApiBase)
        dataApiBase = AppConfig::shared().value(AppConfig::kDataApiBase);
    return std::unique_ptr<YoutubeAPI>(new YoutubeAPI(*token, dataApiBase.value_or("")));
}

std::optional<JsonValue> YoutubeAPI::executeQuery(const std::string& query) const
{
    // The base already ends in '/', so query starts without one: "/youtube/v3/" and
    // "subscriptions?mine=true" join to "/youtube/v3/subscriptions?mine=true".
    URLRequest request(base_ + query);
    request.setValue("Authorization", "Bearer " + accessToken_);
    request.secrets.push_back(accessToken_);
    Log::write(" url = " + *request.url);
    std::optional<Error> error;
    auto body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
    if (error) {
        Log::write("Error = " + error->text());
        return std::nullopt;
    }
    if (!body)
        return std::nullopt;
    return Json::parse(*body);
}

std::optional<JsonObject> YoutubeAPI::getSubscriptions() const
{
    return subscriptionsIn(executeQuery("subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50"));
}

std::optional<JsonObject> YoutubeAPI::subscriptionsIn(std::optional<JsonValue> answer)
{
    if (!answer || !answer->is_object())
        return std::nullopt;
    return std::move(answer->as_object());
}

} // namespace quill
