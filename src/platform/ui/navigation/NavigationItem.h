#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quill {

class BarButtonItem;

// What a navigation bar shows while its view controller is on top: a centred title and a
// left and a right bar button (the left one replaces the back button). Owned by its view
// controller; keeps its bar buttons alive. Main thread only.
class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    // The title of the back button shown on top of this item (default: this item's title).
    const std::optional<std::string>& backButtonTitle() const { return backTitle_; }
    void setBackButtonTitle(std::optional<std::string> title);

    // The bar showing the item hears of changes here (toolkit use; one listener).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void notify();

    std::string title_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    bool hidesBackButton_ = false;
    std::optional<std::string> backTitle_;
    std::function<void()> changed_;
};

} // namespace quill
