/*
 * Builds a request URL from three configured values and an action, sends it and parses the answer
 * as JSON. The operations that list videos pass the result of executeQuery through videosIn, while
 * the lookup of one video returns it whole. An empty result at one step carries through to the
 * caller.
 */
#include "catalogue/WevidiAPI.h"

#include "catalogue/CatalogueRequest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/loading/URL.h"
#include "settings/AppConfig.h"

namespace quill {

std::optional<JsonValue> WevidiAPI::executeQuery(const std::string& action)
{
    const Config& config = AppConfig::shared();
    auto endpoint = config.value(AppConfig::kWevidiEndpoint);
    auto key = config.value(AppConfig::kWevidiKey);
    auto userId = config.value(AppConfig::kWevidiUserId);

    URLRequest request;
    if (key)
        request.secrets.push_back(*key); // never in the transport's or our log lines
    if (endpoint && key && userId) {
        // The key is stored already percent-encoded and goes in as it is.
        request.url = *endpoint + kApiPath + kKeyParameter + *key + kUserIdParameter + *userId
            + kActionParameter + action;
    } else {
        // Names only: the values are never logged.
        Log::write(std::string("Wevidi API not configured (") + AppConfig::kWevidiEndpoint + ", "
                   + AppConfig::kWevidiKey + " and " + AppConfig::kWevidiUserId + " are needed); no request sent");
    }

    // With incomplete configuration the URL is still empty here. The call is made all the same, so
    // that case takes the same failure path as an unanswered request.
    auto body = CatalogueRequest::send(request);
    if (!body)
        return std::nullopt;
    return Json::parse(*body);
}

std::vector<std::string> WevidiAPI::missingConfiguration()
{
    std::vector<std::string> missing;
    const Config& config = AppConfig::shared();
    // Keep these keys in step with those executeQuery tests, or an empty result no longer means
    // that a request can be sent.
    for (const char* key : {AppConfig::kWevidiEndpoint, AppConfig::kWevidiKey, AppConfig::kWevidiUserId}) {
        if (!config.value(key))
            missing.emplace_back(key);
    }
    return missing;
}

std::optional<JsonValue> WevidiAPI::getTrending()
{
    return videosIn(executeQuery(kTrendingAction));
}

std::optional<JsonValue> WevidiAPI::getVideoFor(std::string_view videoId)
{
    // Only the caller's text is encoded: the action constant holds a '&' that must stay a
    // separator.
    return executeQuery(kVideoInfoAction + URL::encodeQueryValue(videoId));
}

std::optional<JsonValue> WevidiAPI::getSearchResultsFor(std::string_view text)
{
    return videosIn(executeQuery(kSearchAction + URL::encodeQueryValue(text)));
}

std::optional<JsonValue> WevidiAPI::videosIn(std::optional<JsonValue> parsed)
{
    JsonObject* object = parsed ? parsed->if_object() : nullptr;
    JsonValue* videos = object ? object->if_contains(kVideosKey) : nullptr;
    if (!videos || !videos->is_array())
        return std::nullopt;
    // parsed belongs to this function, so the list can be moved out instead of copied.
    return std::move(*videos);
}

} // namespace quill
