/*
 * Keeps a list of video ids as a JSON array under one key of the defaults store. No copy is held
 * here: ids() and contains() read the store afresh, while add() and remove() go through
 * updateObjectForKey(), building the new list from the value handed to the callback. Array entries
 * that are not strings are skipped on reading but kept on writing.
 */
#include "library/FavoritesList.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace quill {
namespace {

bool isId(const JsonValue& entry, const std::string& videoId)
{
    return entry.is_string() && entry.get_string() == videoId;
}

} // namespace

FavoritesList::FavoritesList(UserDefaults& store) : store_(store) {}

std::vector<std::string> FavoritesList::ids() const
{
    store_.synchronize(); // another process may have written since
    std::vector<std::string> ids;
    const std::optional<JsonValue> stored = store_.objectForKey(kFavoritesKey);
    if (stored && stored->is_array())
        for (const JsonValue& entry : stored->get_array())
            if (entry.is_string())
                ids.emplace_back(entry.get_string());
    return ids;
}

bool FavoritesList::contains(const std::string& videoId) const
{
    // Each call synchronizes and copies the list; for many lookups take ids() once.
    const auto all = ids();
    return std::find(all.begin(), all.end(), videoId) != all.end();
}

bool FavoritesList::add(const std::string& videoId)
{
    if (videoId.empty())
        return false;
    const bool written = store_.updateObjectForKey(kFavoritesKey, [&](const JsonValue* current) -> std::optional<JsonValue> {
        JsonArray list;
        if (current && current->is_array())
            list = current->get_array();
        else if (current)
            Log::write("favorites: the stored value is not a list and is replaced: " + Json::serialize(*current));
        // An id already present keeps its place, and add() still returns true if the write
        // succeeds.
        if (std::none_of(list.begin(), list.end(), [&](const JsonValue& e) { return isId(e, videoId); }))
            list.emplace_back(videoId);
        return JsonValue(std::move(list));
    });
    if (!written)
        Log::write("favorites: " + videoId + " not added, the store could not be written");
    return written;
}

bool FavoritesList::remove(const std::string& videoId)
{
    const bool written = store_.updateObjectForKey(kFavoritesKey, [&](const JsonValue* current) -> std::optional<JsonValue> {
        if (!current)
            return std::nullopt;
        if (!current->is_array())
            return *current; // not a list: nothing of ours to remove
        JsonArray list = current->get_array();
        // Takes out every copy of the id, should the stored list hold duplicates.
        list.erase(std::remove_if(list.begin(), list.end(), [&](const JsonValue& e) { return isId(e, videoId); }),
                   list.end());
        // An emptied list is given back as no value, the same result as for a key that was not
        // set; ids() reads both as an empty list.
        if (list.empty())
            return std::nullopt;
        return JsonValue(std::move(list));
    });
    if (!written)
        Log::write("favorites: " + videoId + " not removed, the store could not be written");
    return written;
}

} // namespace quill
