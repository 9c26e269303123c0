/*
 * Routes a catalogue request to one of two clients by a switch on the backend in the current
 * settings. That backend is read once per call and not kept, so a changed setting takes effect
 * with the next call. The JSON goes back as the client gave it, so the caller must read it with
 * the keys of the backend that answered.
 */
#include "catalogue/KestrelUtils.h"

#include "catalogue/InvidiousAPI.h"
#include "catalogue/WevidiAPI.h"
#include "settings/Settings.h"

#include <string>

namespace quill {
namespace {

Backend currentBackend()
{
    return Settings::current()->selectedBackend();
}

} // namespace

std::optional<JsonValue> KestrelUtils::getTrending(std::string* answeredBy)
{
    switch (currentBackend()) {
    case Backend::Invidious:
        return InvidiousAPI::getTrending(answeredBy);
    // answeredBy is not passed on here, so a string the caller reuses keeps its earlier content.
    case Backend::Wevidi:
        return WevidiAPI::getTrending();
    default:
        return std::nullopt;
    }
}

std::optional<JsonValue> KestrelUtils::getVideoFor(std::string_view videoId, std::string* answeredBy)
{
    switch (currentBackend()) {
    case Backend::Invidious:
        return InvidiousAPI::getVideoFor(videoId, answeredBy);
    case Backend::Wevidi:
        return WevidiAPI::getVideoFor(videoId);
    default:
        return std::nullopt;
    }
}

std::optional<JsonValue> KestrelUtils::getSuggestionsFor(std::string_view text)
{
    // Wevidi has no suggestions: both backends ask Invidious.
    switch (currentBackend()) {
    case Backend::Invidious:
    case Backend::Wevidi:
        return InvidiousAPI::getSuggestionsFor(text);
    default:
        return std::nullopt;
    }
}

std::optional<JsonValue> KestrelUtils::getSearchResultsFor(std::string_view text, std::string* answeredBy)
{
    switch (currentBackend()) {
    case Backend::Invidious:
        return InvidiousAPI::getSearchResultsFor(text, answeredBy);
    case Backend::Wevidi:
        return WevidiAPI::getSearchResultsFor(text);
    default:
        return std::nullopt;
    }
}

} // namespace quill
