#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace quill {

class Button;
class NavigationItem;

// The bar at the top of a navigation controller: the top item's title centred, its left
// bar button (or a back button titled after the item below), its right bar button. Opaque
// by default; a translucent bar lets the content run beneath it. Made and driven by its
// NavigationController. Main thread only.
class NavigationBar : public View {
public:
    NavigationBar();
    ~NavigationBar() override;

    bool isTranslucent() const;
    void setTranslucent(bool translucent);

    // What the bar shows: the top item, and the item below it (nullptr at the root), whose
    // title the back button carries. back runs when the back button is pressed.
    void setItems(NavigationItem* top, NavigationItem* previous, std::function<void()> back);
    // The title shown now.
    std::string title() const;
    // The buttons shown now, or nullptr.
    Button* backButton() const;
    Button* leftButton() const;
    Button* rightButton() const;

    void layoutSubviews() override;

private:
    struct BarImpl;
    std::unique_ptr<BarImpl> n;
    void refresh();
};

} // namespace quill
