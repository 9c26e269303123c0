// The progress overlay: its mask takes every touch over the host view until it has faded out.
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/alerts/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/application/Window.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(ProgressHUD, MaskTakesTouchesUntilDismissed)
{
    auto window = make<Window>(Size{390, 844});
    auto host = make<View>(Rect{0, 0, 390, 800});
    window->addSubview(host);
    window->makeKeyAndVisible();
    int taps = 0;
    auto button = make<Button>("Row");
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

    ProgressHUD::dismissFrom(*host); // fades, then leaves
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    ASSERT_TRUE(RunLoop::runUntil([&] { return hud->superview() == nullptr; }));
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 1);
}

// An answer within the grace never shows the box: the overlay (accessible and taking touches
// from the start) leaves at once; one that was seen darkening fades out.
TEST(ProgressHUD, OverlayDismissedWithinItsGraceLeavesAtOnce)
{
    auto host = make<View>(Rect{0, 0, 390, 800});
    auto fast = ProgressHUD::showWithStatus(*host, "Loading...");
    EXPECT_EQ(fast->accessibilityLabel(), "Loading...");
    ProgressHUD::dismissFrom(*host);
    EXPECT_EQ(fast->superview(), nullptr);

    auto slow = ProgressHUD::showWithStatus(*host, "Loading...");
    ASSERT_TRUE(RunLoop::runUntil([&] { return slow->backgroundColor().value_or(Color::black(0)).alpha > 0; }));
    ProgressHUD::dismissFrom(*host);
    EXPECT_EQ(slow->superview(), host.get());
    ASSERT_TRUE(RunLoop::runUntil([&] { return slow->superview() == nullptr; }));
}

// Two screens' sessions are independent: dismissing over one host leaves the other's overlay.
TEST(ProgressHUD, DismissingOneHostLeavesOtherHostsOverlays)
{
    View::setAnimationsEnabled(false);
    auto first = make<View>(Rect{0, 0, 200, 200});
    auto second = make<View>(Rect{0, 0, 200, 200});
    auto a = ProgressHUD::showWithStatus(*first, "One");
    auto b = ProgressHUD::showWithStatus(*second, "Two");
    auto c = ProgressHUD::showWithStatus(*first, "Three");

    ProgressHUD::dismissFrom(*second);
    ASSERT_TRUE(RunLoop::runUntil([&] { return b->superview() == nullptr; }));
    EXPECT_EQ(ProgressHUD::visibleHUDs(), (std::vector<std::shared_ptr<ProgressHUD>>{a, c}));
    EXPECT_EQ(a->superview(), first.get());
    EXPECT_FALSE(a->isDismissing());

    ProgressHUD::dismissFrom(*a); // a host with no overlay of its own: nothing happens
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 2u);
    ProgressHUD::dismissFrom(*first);
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    ASSERT_TRUE(RunLoop::runUntil([&] { return !a->superview() && !c->superview(); }));
    View::setAnimationsEnabled(true);
}

} // namespace
} // namespace quill
