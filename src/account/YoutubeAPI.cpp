/*
 * Sends bearer-authorised queries to a configurable base address and hands back parsed JSON.
 * initWithToken() settles token and base, executeQuery() does the request, and getSubscriptions()
 * builds a query on top of it and checks the shape of the answer. Paging is left to the caller,
 * who passes what nextPageTokenIn() found back into getSubscriptions().
 */
#include "account/YoutubeAPI.h"

#include "account/FormBody.h"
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
    if (!dataApiBase)
        dataApiBase = AppConfig::shared().value(AppConfig::kDataApiBase);
    return std::unique_ptr<YoutubeAPI>(new YoutubeAPI(*token, dataApiBase.value_or("")));
}

std::optional<JsonValue> YoutubeAPI::executeQuery(const std::string& query, std::string* failure) const
{
    // Plain joining works because the constructor closed the base: "/youtube/v3" became
    // "/youtube/v3/", to which "subscriptions?..." is added.
    URLRequest request(base_ + query);
    request.setValue("Authorization", "Bearer " + accessToken_);
    request.secrets.push_back(accessToken_);
    Log::write(" url = " + *request.url);
    std::optional<Error> error;
    auto body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
    // Tested before the body, so that a transport failure is reported with its own text and not as
    // a wrong status.
    if (error) {
        Log::write("Error = " + error->text());
        if (failure)
            *failure = "the request failed: " + error->text();
        return std::nullopt;
    }
    if (!body) {
        if (failure)
            *failure = "the answer's status was not 200";
        return std::nullopt;
    }
    auto parsed = Json::parse(*body);
    if (!parsed && failure)
        *failure = "the answer is not JSON";
    return parsed;
}

std::optional<JsonObject> YoutubeAPI::getSubscriptions(const std::string& pageToken, std::string* failure) const
{
    std::string query = "subscriptions?mine=true&order=alphabetical&part=snippet,id&maxResults=50";
    if (!pageToken.empty())
        query += "&pageToken=" + FormBody::encodeComponent(pageToken); // the server's text, kept a value
    auto answer = executeQuery(query, failure);
    // Tells a JSON answer of the wrong shape from no answer at all; in the latter case
    // executeQuery() has already written the reason, which must not be overwritten.
    const bool parsed = answer.has_value();
    auto page = subscriptionsIn(std::move(answer));
    if (!page && parsed && failure)
        *failure = "the answer is not a subscription list";
    return page;
}

std::optional<std::string> YoutubeAPI::nextPageTokenIn(const JsonObject& page)
{
    const JsonValue* token = page.if_contains("nextPageToken");
    // An empty token counts as the end: getSubscriptions() takes "" as a request for the first
    // page, so a paging loop would start over.
    if (!token || !token->is_string() || token->get_string().empty())
        return std::nullopt;
    return std::string(token->get_string());
}

std::optional<JsonObject> YoutubeAPI::subscriptionsIn(std::optional<JsonValue> answer)
{
    if (!answer || !answer->is_object())
        return std::nullopt;
    return std::move(answer->as_object());
}

} // namespace quill
