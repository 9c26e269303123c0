#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace quill {

class AppDelegate;
class TabBarController;
class Window;

enum class Idiom { Phone, Tablet };

// The main layout: a tab bar of five navigation controllers — 0 Trending, 1 Search,
// 2 Most Viewed, 3 Favourites, 4 More — in a window of the idiom's size. Main thread.
class MainLayout {
public:
    MainLayout() = delete;

    static constexpr int kTabCount = 5;
    static constexpr int kTrendingTab = 0;
    static constexpr int kSearchTab = 1;
    static constexpr int kMostViewedTab = 2;
    static constexpr int kFavoritesTab = 3;
    static constexpr int kMoreTab = 4;

    // 390×844 points for the phone, 1024×768 for the tablet.
    static Size windowSize(Idiom idiom);
    // The phone when the primary screen's available area is narrower than 600 points.
    static Idiom idiomForScreen();

    // A window (not yet shown) whose root is the tab bar controller.
    static std::shared_ptr<Window> build(Idiom idiom);
    // The window's root tab bar controller, or nullptr.
    static TabBarController* tabBarController(const Window* window);
    // Launch step: the third tab (index 2) of the delegate's window can no longer be chosen.
    static void disableThirdTab(AppDelegate& delegate);
    // Its undoing, when the user turns from Wevidi to Invidious.
    static void enableThirdTab(AppDelegate& delegate);

private:
    static void setThirdTabEnabled(AppDelegate& delegate, bool enabled);
};

} // namespace quill
