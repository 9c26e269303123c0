// The progress overlay: its mask takes every touch over the host view until it has faded out.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(ProgressHUD, MaskTakesTouchesUntilDismissed)
{
    auto window = std::make_shared<Window>(Size{390, 844});
    auto host = std::make_shared<View>(Rect{0, 0, 390, 800});
    window->addSubview(host);
    window->makeKeyAndVisible();
    int taps = 0;
    auto button = std::make_shared<Button>("Row");
    button->setFrame({10, 10, 200, 44});
    button->setAction([&](Button&) { ++taps; });
    host->addSubview(button);

    auto hud = ProgressHUD::showWithStatus(*host, "Loading...");
    EXPECT_EQ(hud->status(), "Loading...");
    EXPECT_EQ(hud->frame(), host->bounds());
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u);
    EXPECT_FALSE(button->tap());
    window->tapAt({100, 30});
    EXPECT_EQ(taps, 0);

    // The mask follows the host's size.
    host->setFrame({0, 0, 390, 600});
    EXPECT_EQ(hud->frame(), host->bounds());

    ProgressHUD::dismiss(); // fades, then leaves
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    ASSERT_TRUE(RunLoop::runUntil([&] { return hud->superview() == nullptr; }));
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace quill
