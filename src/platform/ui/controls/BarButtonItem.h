#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quill {

// A button of a navigation bar: a title or a system item, an action and an enabled state.
// Held by std::shared_ptr (a navigation item keeps its bar buttons). Main thread only.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class SystemItem { Done, Cancel, Edit, Save, Add, Refresh, Search, Action, Trash, Play, Pause };
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem(std::string title, Action action = {});
    BarButtonItem(SystemItem item, Action action = {});

    // The shown title: the one set, or the system item's own word ("Done", "Edit", …).
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::optional<SystemItem> systemItem() const { return systemItem_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setAction(Action action) { action_ = std::move(action); }

    // The user's press, or its programmatic twin: runs the action unless disabled.
    // Returns whether the action ran.
    bool press();

    // The bar showing the item hears of changes here (toolkit use; one listener).
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    static std::string titleForSystemItem(SystemItem item);

private:
    void notify();

    std::string title_;
    std::optional<SystemItem> systemItem_;
    bool enabled_ = true;
    int tag_ = 0;
    Action action_;
    std::function<void()> changed_;
};

} // namespace quill
