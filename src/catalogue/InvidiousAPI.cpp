#include "catalogue/InvidiousAPI.h"

#include "catalogue/CatalogueRequest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "settings/Settings.h"

#include <algorithm>

namespace quill {

std::optional<JsonValue> InvidiousAPI::executeQuery(const std::string& query)
{
    const std::string url = Settings::current()->apiEndpoint + "/" + query;

    auto body = CatalogueRequest::send(URLRequest(url, "GET"));
    if (!body)
        return std::nullopt;
    Log::write("URL = " + url);
    return Json::parse(*body);
}

std::optional<JsonValue> InvidiousAPI::getTrending()
{
    return executeQuery(kTrendingQuery);
}

std::optional<JsonValue> InvidiousAPI::getVideoFor(std::string_view videoId)
{
    return executeQuery(kVideoQueryPrefix + URL::encodePathSegment(videoId));
}

std::optional<JsonValue> InvidiousAPI::getVideosFor(std::string_view channelId)
{
    return executeQuery(kChannelQueryPrefix + URL::encodePathSegment(channelId) + kChannelQuerySuffix);
}

std::optional<JsonValue> InvidiousAPI::getSuggestionsFor(std::string_view text)
{
    return suggestionsIn(executeQuery(kSuggestionsQueryPrefix + URL::encodeQueryValue(text)));
}

std::optional<JsonValue> InvidiousAPI::suggestionsIn(std::optional<JsonValue> parsed)
{
    JsonObject* object = parsed ? parsed->if_object() : nullptr;
    JsonValue* suggestions = object ? object->if_contains(kSuggestionsKey) : nullptr;
    // Callers treat the value as a list of strings; any other shape is no suggestions.
    if (!suggestions || !suggestions->is_array())
        return std::nullopt;
    return std::move(*suggestions);
}

std::optional<JsonValue> InvidiousAPI::getSearchResultsFor(std::string_view text)
{
    return filterSearchResults(executeQuery(kSearchQueryPrefix + URL::encodeQueryValue(text)));
}

std::optional<JsonValue> InvidiousAPI::filterSearchResults(std::optional<JsonValue> parsed)
{
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    JsonArray& list = parsed->get_array();
    auto kept = std::remove_if(list.begin(), list.end(), [](const JsonValue& record) {
        return Json::integerValue(Json::find(record, kLengthSecondsKey)) == 0;
    });
    list.erase(kept, list.end());
    return parsed;
}

} // namespace quill
