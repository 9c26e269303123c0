#pragma once

#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// A player control that opens a menu of choices (quality, speed, captions). The button shows
// the current choice (title) while its accessible name stays the one it was made with; the
// menu opens without blocking (assistive technologies reach it as a menu of the
// application) and names its items by their labels, the chosen one checked. Choosing an
// item reports its index through the action. Main thread only.
class PlayerMenuButton : public View {
public:
    using Action = std::function<void(std::size_t index)>;

    explicit PlayerMenuButton(std::string accessibleName);
    ~PlayerMenuButton() override;

    void setItems(std::vector<std::string> labels, std::size_t selected);
    const std::vector<std::string>& items() const;
    std::size_t selectedIndex() const;
    // Checks another item without reporting it.
    void setSelectedIndex(std::size_t index);
    std::string title() const;
    void setTitle(const std::string& title);
    void setAction(Action action);
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Programmatic twins: a press of the button (the menu opens), whether it is open, and
    // choosing the item of that label in the open menu (false when it is closed or has none).
    void press();
    bool isMenuOpen() const;
    bool choose(const std::string& label);
    void closeMenu();

    struct Impl;

private:
    explicit PlayerMenuButton(std::shared_ptr<Impl> impl, std::string accessibleName);
    std::shared_ptr<Impl> m;
};

} // namespace quill
