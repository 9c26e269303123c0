#pragma once

#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace quill {

class TabBarItem;

// The bar at the bottom of a tab bar controller: one tab per item, icon above title; the
// selected tab in the tint colour, disabled ones dimmed. Made and driven by its
// TabBarController; the items belong to the controllers it shows. Main thread only.
class TabBar : public View {
public:
    TabBar();
    ~TabBar() override;

    // Readies the tabs' title font ahead of the first drawing (Label::prepareFonts).
    static void prepareFonts();

    std::vector<TabBarItem*> items() const;
    TabBarItem* selectedItem() const;

    // Toolkit use: what the bar shows, and who hears a tab's tap (with its index).
    void setItems(std::vector<TabBarItem*> items, std::function<void(std::size_t)> tapped);
    void setSelectedIndex(std::size_t index);
    std::size_t selectedIndex() const;
    // The tab's own view (for taps and accessibility), or nullptr.
    View* tabView(std::size_t index) const;

    bool isTranslucent() const;
    void setTranslucent(bool translucent);

    void layoutSubviews() override;

private:
    struct TabImpl;
    std::unique_ptr<TabImpl> t;
};

} // namespace quill
