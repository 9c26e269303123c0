#pragma once

#include "app/MainLayout.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "support/FakeServer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quill {
class AlertView;
class NavigationController;
class SearchBar;
class TabBarController;
class TableView;
class Window;
} // namespace quill

namespace quill::test {

// The ground of a screen test: the application launched as the program launches it (the
// launch steps, the AppDelegate, the main layout in the idiom's window), with its settings
// pointing at a fake catalogue on 127.0.0.1, the log captured, animations off, and the
// input, alert and waiting helpers screens are driven with.
//
//     useCatalogue(Backend::Wevidi, 2); // optional; before launch()
//     launch(Idiom::Tablet);
//     ASSERT_TRUE(tapRow(table, 3));
//     ASSERT_TRUE(runUntil([&] { return !visibleAlerts().empty(); }));
//
// The token store is the fixture's own, in memory (tokens).
// TearDown dismisses the alerts left, tears the application down and forgets the
// settings and configuration the fixture wrote. Main thread only, under the QApplication
// of ScreenTestMain.
class ScreenFixture : public ::testing::Test {
public:
    enum class Backend { Invidious, Wevidi };
    // The Wevidi credentials useCatalogue configures (tests check they never reach the log).
    static constexpr const char* kWevidiKey = "K3y%2BSecretValue0123456789";
    static constexpr const char* kWevidiUserId = "abcdefghijk";

protected:
    void SetUp() override;
    void TearDown() override;

    // ---- Settings ----
    // Every setting and configuration value a test depends on is set here, and only here:
    // apiEndpoint = the server's "/api/v1", the backend, defRes, and the configured service
    // addresses (Wevidi, the fixed Invidious instance, the account services) all on the
    // server, so that nothing leaves the machine. Must come before launch(); launch() uses
    // (Backend::Invidious, 1) when it was not called.
    void useCatalogue(Backend backend, int defRes = 1);
    Backend backend() const { return backend_; }

    // ---- The application ----
    // Launches as the program does and runs the main queue until idle. Fails the test
    // (fatally) when no window comes up.
    void launch(Idiom idiom = Idiom::Phone);
    Window& window() const;
    TabBarController& tabBarController() const;
    // The navigation controller of a tab (MainLayout::kTrendingTab ...).
    NavigationController& navigationController(std::size_t tab) const;
    // The screen at the bottom of a tab's stack, as Screen; nullptr when it is another class.
    template <typename Screen = ViewController>
    Screen* rootScreen(std::size_t tab) const
    {
        return dynamic_cast<Screen*>(rootViewController(tab));
    }
    // Pushes a screen onto the selected tab's stack (not animated) and runs the main queue
    // until idle: the screen has loaded and appeared.
    void push(std::shared_ptr<ViewController> screen);

    // ---- Input ----
    // Each goes through the toolkit's programmatic twin of the user's action (the same path
    // as real input), then runs the main queue until idle. False when the action did not
    // land (a disabled tab, a row out of range, a covered or hidden view, ...).
    bool pressTab(std::size_t tab);
    bool tap(View& view);
    bool tapRow(TableView& table, int row, int section = 0);
    // Types the text into the bar one key press at a time (taking the keyboard first).
    bool typeText(SearchBar& searchBar, const std::string& text);
    bool pressSearch(SearchBar& searchBar);
    // The back button of the selected tab's navigation bar.
    bool pressBack();

    // ---- Alerts ----
    // The alerts on screen, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    // Each visible alert as "title | message | button, button", oldest first: one
    // comparison shows everything the user would read.
    static std::vector<std::string> alertTexts();
    // Taps the button of that title on the newest visible alert that has one (on its
    // sheet when it is shown in the window). False when no visible alert has it.
    bool pressAlertButton(const std::string& buttonTitle);

    // ---- Waiting ----
    // Runs the main loop (main-queue work included) until condition() holds; false when
    // the timeout passed first.
    static bool runUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Runs the main queue until it holds no more work.
    static void settle();
    // Waits until the server received at least n requests in all, running the main loop.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The targets (path and query, as sent) of every request the server received.
    std::vector<std::string> targets() const;

    // ---- Finding views ----
    // The views of a subtree (root included) of type T, depth first in subview order.
    template <typename T>
    static std::vector<T*> findViews(View& root)
    {
        std::vector<T*> found;
        forEachView(root, [&](View& view) {
            if (auto* match = dynamic_cast<T*>(&view))
                found.push_back(match);
        });
        return found;
    }
    static void forEachView(View& root, const std::function<void(View&)>& visit);

    FakeServer server;
    LogCapture log;
    // The token store the application uses (Keychain::shared()) for the test's length: in
    // memory, so that no test reaches a real Secret Service.
    Keychain tokens{Keychain::Backend::Memory};

private:
    ViewController* rootViewController(std::size_t tab) const;

    Backend backend_ = Backend::Invidious;
    bool catalogueSet_ = false;
    Window* window_ = nullptr;
};

} // namespace quill::test
