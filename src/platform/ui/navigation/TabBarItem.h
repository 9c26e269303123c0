#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quill {

class Image;

// The entry of a view controller in a tab bar: title, icon and whether it can be chosen.
// Owned by its view controller. Main thread only.
class TabBarItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // The icon, drawn as a template in the bar's colours; nothing for a title-only tab.
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    // A disabled item is drawn dimmed and choosing it does nothing.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(std::string badge);

    // The tab bar showing the item hears of changes here (toolkit use; one listener).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void notify();

    std::string title_;
    std::shared_ptr<Image> image_;
    bool enabled_ = true;
    int tag_ = 0;
    std::string badge_;
    std::function<void()> changed_;
};

} // namespace quill
