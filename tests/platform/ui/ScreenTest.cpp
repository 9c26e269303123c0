// The main screen as the window side sees it (offscreen: Qt's virtual screen).
#include "platform/ui/application/Screen.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Screen, MainScreenHasAnAvailableArea)
{
    auto screen = Screen::mainScreen();
    ASSERT_TRUE(screen.has_value());
    EXPECT_GT(screen->availableSize().width, 0);
    EXPECT_GT(screen->availableSize().height, 0);
}

} // namespace
} // namespace quill
