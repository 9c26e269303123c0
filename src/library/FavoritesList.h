#pragma once

#include <string>
#include <vector>

namespace quill {

class UserDefaults;

// The favourite videos: the list of video ids under "favorites" in the settings store, the
// one the Favourites tab reads. Every edit is a read-modify-write of that key under the
// store's lock (UserDefaults::updateObjectForKey), so ids another process stored meanwhile
// are kept. An id is appended at the end and never twice; removal takes every occurrence;
// the key goes when the last id does. Entries of the list that are not strings are kept.
// A value that is not a list counts as no favourites and is replaced by the first addition.
// Thread-safe as the store is.
class FavoritesList {
public:
    static constexpr const char* kFavoritesKey = "favorites";

    explicit FavoritesList(UserDefaults& store);

    // The ids as the store's file holds them now (re-read).
    std::vector<std::string> ids() const;
    bool contains(const std::string& videoId) const;
    // False when the store could not be written (or the id is empty).
    bool add(const std::string& videoId);
    bool remove(const std::string& videoId);

private:
    UserDefaults& store_;
};

} // namespace quill
