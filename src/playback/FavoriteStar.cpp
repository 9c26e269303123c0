/*
 * Keeps a star button in step with the stored favourites. Creation and presses both end in
 * refresh, which reads the list anew, so the button never shows an assumed result.
 */
#include "playback/FavoriteStar.h"

#include "library/FavoritesList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"

namespace quill {
namespace {

void show(Button& button, bool favorite)
{
    button.setSelected(favorite);
    button.setTitle(std::string(favorite ? "\u2605 " : "\u2606 ") + (favorite ? FavoriteStar::kRemoveTitle : FavoriteStar::kAddTitle));
    button.setAccessibilityLabel(favorite ? FavoriteStar::kRemoveTitle : FavoriteStar::kAddTitle);
}

} // namespace

std::shared_ptr<Button> FavoriteStar::makeButton(const std::string& videoId)
{
    auto button = make<Button>();
    // Captures its own copy of the id, as the caller's reference may be gone by the time of a
    // press.
    button->setAction([videoId](Button& sender) { toggle(sender, videoId); });
    refresh(*button, videoId);
    return button;
}

void FavoriteStar::refresh(Button& button, const std::string& videoId)
{
    show(button, FavoritesList(UserDefaults::standardUserDefaults()).contains(videoId));
}

void FavoriteStar::toggle(Button& button, const std::string& videoId)
{
    FavoritesList favorites(UserDefaults::standardUserDefaults());
    // The button decides, not the store: if it still offers adding, a press adds, even when the id
    // was stored meanwhile.
    if (button.isSelected())
        favorites.remove(videoId);
    else
        favorites.add(videoId);
    refresh(button, videoId);
}

} // namespace quill
