#pragma once

#include <memory>
#include <string>

namespace quill {

class Button;

// The star button of one video, in the detail screen and in the player's top bar: it reads
// "Add to Favourites" or "Remove from Favourites" (its accessible name; the title shows a
// star before it) after what the favourites list of the settings store holds, and a press
// adds the id at the end of that list or removes it (FavoritesList on the process's
// standard store: under its lock, keeping what another process wrote). The button is
// selected while the video is a favourite. Main thread only.
class FavoriteStar {
public:
    FavoriteStar() = delete;

    static constexpr const char* kAddTitle = "Add to Favourites";
    static constexpr const char* kRemoveTitle = "Remove from Favourites";

    // A new button for videoId, showing the store's state now.
    static std::shared_ptr<Button> makeButton(const std::string& videoId);
    // Shows the store's state now (another screen, or process, may have changed it).
    static void refresh(Button& button, const std::string& videoId);
    // What a press does: adds or removes as the button shows, then shows the store's state.
    static void toggle(Button& button, const std::string& videoId);
};

} // namespace quill
