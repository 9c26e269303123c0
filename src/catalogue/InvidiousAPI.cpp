/*
 * Turns catalogue operations into query strings, sends them through InstanceFailover and reduces
 * some replies to the part callers use. Identifiers and typed text are encoded before they join a
 * query. The reply steps accept nullopt, so a failed exchange passes through them unchanged.
 */
#include "catalogue/InvidiousAPI.h"

#include "catalogue/InstanceFailover.h"
#include "platform/foundation/loading/URL.h"

#include <algorithm>

namespace quill {

std::optional<JsonValue> InvidiousAPI::executeQuery(const std::string& query, std::string* answeredBy)
{
    auto answer = InstanceFailover::executeQuery(query);
    if (!answer)
        return std::nullopt;
    // Set even when the body was not JSON: the answer then has a base but no value, and the caller
    // gets nullopt all the same.
    if (answeredBy)
        *answeredBy = answer->base;
    return std::move(answer->value);
}

std::optional<JsonValue> InvidiousAPI::getTrending(std::string* answeredBy)
{
    return executeQuery(kTrendingQuery, answeredBy);
}

std::optional<JsonValue> InvidiousAPI::getVideoFor(std::string_view videoId, std::string* answeredBy)
{
    // Encoding keeps a "/" or "?" inside an identifier from changing the path or starting a query.
    return executeQuery(kVideoQueryPrefix + URL::encodePathSegment(videoId), answeredBy);
}

std::optional<JsonValue> InvidiousAPI::getVideosFor(std::string_view channelId, std::string* answeredBy)
{
    return executeQuery(kChannelQueryPrefix + URL::encodePathSegment(channelId) + kChannelQuerySuffix, answeredBy);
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
    // parsed is this function's own copy, so the list can be moved out of it instead of
    // duplicated.
    return std::move(*suggestions);
}

std::optional<JsonValue> InvidiousAPI::getSearchResultsFor(std::string_view text, std::string* answeredBy)
{
    return filterSearchResults(executeQuery(kSearchQueryPrefix + URL::encodeQueryValue(text), answeredBy));
}

std::optional<JsonValue> InvidiousAPI::filterSearchResults(std::optional<JsonValue> parsed)
{
    // The shape is checked first because an error answer may be an object, and get_array needs an
    // array.
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    JsonArray& list = parsed->get_array();
    auto kept = std::remove_if(list.begin(), list.end(), [](const JsonValue& record) {
        return Json::integerValue(Json::find(record, kLengthSecondsKey)) == 0;
    });
    // remove_if only shifts the kept records forward, in their order; erase cuts off the leftover
    // tail. Lengths 12, 0, 40 leave 12, 40.
    list.erase(kept, list.end());
    return parsed;
}

} // namespace quill
