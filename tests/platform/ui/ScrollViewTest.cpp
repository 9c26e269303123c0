// ScrollView: content taller than the view scrolls within its range, follows the visible
// width, and a programmatic tap reaches a control below the fold by scrolling to it first.
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/application/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace quill {
namespace {

TEST(ScrollView, ScrollsWithinItsContentAndATapScrollsItsTargetIntoSight)
{
    auto window = make<Window>(Size{320, 480});
    auto scroll = make<ScrollView>(Rect{0, 0, 320, 480});
    window->addSubview(scroll);
    auto below = make<Button>("Below the fold");
    below->setFrame({20, 1000, 200, 40});
    int taps = 0;
    below->setAction([&taps](Button&) { ++taps; });
    scroll->contentView().addSubview(below);
    scroll->setContentHeight(1200);
    window->makeKeyAndVisible();

    // The offset is clamped to the content: 0 up to the height less the visible part.
    scroll->setContentOffset({0, -50});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->setContentOffset({0, 5000});
    EXPECT_EQ(scroll->contentOffset().y, 1200 - 480);
    scroll->setContentOffset({0, 0});
    EXPECT_LE(scroll->contentView().bounds().width(), 320);

    // Scrolling as little as it takes: the button's bottom at the visible bottom.
    scroll->scrollRectToVisible(below->frame());
    EXPECT_EQ(scroll->contentOffset().y, 1040 - 480);
    scroll->setContentOffset({0, 0});

    EXPECT_TRUE(below->tap());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(scroll->contentOffset().y, 1040 - 480);

    // Content that fits does not scroll.
    scroll->setContentHeight(300);
    scroll->setContentOffset({0, 100});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

} // namespace
} // namespace quill
