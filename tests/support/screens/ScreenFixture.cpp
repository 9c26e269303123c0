/*
 * Launches the application's real window against a fake server and lets tests drive it as a user
 * would. The order is SetUp, optionally useCatalogue(), launch(), the actions, then TearDown;
 * useCatalogue() fills the settings and the shared AppConfig, which must be ready before the
 * launch. The actions save their result, call settle() to run the queued work, and then return, so
 * a test can look at the screen directly. Settings, configuration, keychain and animations are
 * process-wide, so TearDown puts them back for the next test.
 */
#include "support/screens/ScreenFixture.h"

#include "app/AppDelegate.h"
#include "app/WindowMain.h"
#include "settings/AppConfig.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/alerts/AlertSheetPresenter.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/application/Window.h"
#include "settings/InstanceSettings.h"

#include <algorithm>
#include <stdexcept>

namespace quill::test {
namespace {

// Settings keys the fixture and the application write, removed again by TearDown.
const char* const kSettingsKeys[] = {
    AppDelegate::kApiEndpointKey,
    AppDelegate::kBackendKey,
    AppDelegate::kDefResKey,
    AppDelegate::kPlayVideoInBackgroundKey,
    InstanceSettings::kApiEndpointsKey,
    InstanceSettings::kPreferredApiEndpointKey,
    InstanceSettings::kPreferredFixedInvidiousBaseKey,
};

} // namespace

void ScreenFixture::SetUp()
{
    View::setAnimationsEnabled(false);
    Keychain::setShared(&tokens);
}

void ScreenFixture::TearDown()
{
    // Alerts are closed while the application still exists, and settle() runs what their dismissal
    // queued before it is torn down.
    for (auto& alert : AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    settle();
    Application::sharedApplication().tearDown();
    // Cleared before the next settle(), so that the fixture no longer refers to a window of the
    // application just torn down.
    window_ = nullptr;
    settle();
    auto& defaults = UserDefaults::standardUserDefaults();
    // The settings store outlives the test, so a key left here would reach the next launch.
    for (const char* key : kSettingsKeys)
        defaults.removeObjectForKey(key);
    AppConfig::setShared(AppConfig::defaults());
    View::setAnimationsEnabled(true);
    Keychain::setShared(nullptr);
}

void ScreenFixture::useCatalogue(Backend backend, int defRes)
{
    // A late call is reported as a failure and changes nothing, rather than leaving settings that
    // the running window has not read.
    if (window_) {
        ADD_FAILURE() << "useCatalogue must come before launch: the settings are read at launch";
        return;
    }
    backend_ = backend;
    // Tells launch() that a catalogue was chosen, so that it does not put its default in place.
    catalogueSet_ = true;

    // The settings store, as the user edits it: the launch reads it like the program's.
    // The backend is the stored number 0 for Invidious; anything else selects Wevidi.
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setString(AppDelegate::kApiEndpointKey, server.url("/api/v1"));
    defaults.setInteger(AppDelegate::kBackendKey, backend == Backend::Invidious ? 0 : 1);
    defaults.setInteger(AppDelegate::kDefResKey, defRes);

    // Both backends are pointed at the one fake server, whichever is selected, so a request for
    // the other one also arrives there and shows up in targets().
    Config config = AppConfig::defaults();
    config.setValue(AppConfig::kDefaultApiEndpoint, server.url("/api/v1"));
    config.setValue(AppConfig::kFixedInvidiousBase, server.baseUrl());
    config.setValue(AppConfig::kWevidiEndpoint, server.baseUrl());
    config.setValue(AppConfig::kWevidiKey, kWevidiKey);
    config.setValue(AppConfig::kWevidiUserId, kWevidiUserId);
    config.setValue(AppConfig::kOpenIdConfigurationUrl, server.url("/.well-known/openid-configuration"));
    config.setValue(AppConfig::kDataApiBase, server.url("/youtube/v3"));
    AppConfig::setShared(std::move(config));
}

void ScreenFixture::launch(Idiom idiom)
{
    // A failed ASSERT leaves this function but not the test that called it; a caller that goes on
    // gets the exception from window() if there is no window.
    ASSERT_EQ(window_, nullptr) << "launched twice";
    if (!catalogueSet_)
        useCatalogue(Backend::Invidious, 1);
    window_ = WindowMain::launch(idiom);
    ASSERT_NE(window_, nullptr) << "the launch brought up no window";
    ASSERT_NE(MainLayout::tabBarController(window_), nullptr);
    settle();
}

Window& ScreenFixture::window() const
{
    // Throwing turns a forgotten launch() into a failed test with a clear message instead of a
    // null dereference.
    if (!window_)
        throw std::logic_error("ScreenFixture: not launched");
    return *window_;
}

TabBarController& ScreenFixture::tabBarController() const
{
    TabBarController* tabs = MainLayout::tabBarController(&window());
    if (!tabs)
        throw std::logic_error("ScreenFixture: the window has no tab bar controller");
    return *tabs;
}

NavigationController& ScreenFixture::navigationController(std::size_t tab) const
{
    const auto& tabs = tabBarController().viewControllers();
    // A tab number past the end and a tab holding another kind of controller both give null here,
    // and so the same error.
    auto* nav = tab < tabs.size() ? dynamic_cast<NavigationController*>(tabs[tab].get()) : nullptr;
    if (!nav)
        throw std::logic_error("ScreenFixture: tab " + std::to_string(tab) + " holds no navigation controller");
    return *nav;
}

ViewController* ScreenFixture::rootViewController(std::size_t tab) const
{
    const auto& stack = navigationController(tab).viewControllers();
    // The front of the stack is the tab's first screen, whatever has been pushed on top. The
    // pointer is not owning, and an empty stack gives null.
    return stack.empty() ? nullptr : stack.front().get();
}

void ScreenFixture::push(std::shared_ptr<ViewController> screen)
{
    // The screen goes to the tab selected at the moment, so call pressTab() first to push it
    // elsewhere.
    auto* nav = dynamic_cast<NavigationController*>(tabBarController().selectedViewController());
    if (!nav)
        throw std::logic_error("ScreenFixture: the selected tab holds no navigation controller");
    nav->pushViewController(std::move(screen), false);
    settle();
}

bool ScreenFixture::pressTab(std::size_t tab)
{
    bool selected = tabBarController().pressTab(tab);
    settle();
    return selected;
}

bool ScreenFixture::tap(View& view)
{
    // The result is kept before settle(), and the view is not touched afterwards, since the queued
    // work may have replaced the screen it was on.
    bool landed = view.tap();
    settle();
    return landed;
}

bool ScreenFixture::tapRow(TableView& table, int row, int section)
{
    // The index path takes the row first and the section second, as this method does.
    bool landed = table.tapRowAtIndexPath(IndexPath::indexPathForRow(row, section));
    settle();
    return landed;
}

bool ScreenFixture::typeText(SearchBar& searchBar, const std::string& text)
{
    bool typed = searchBar.typeText(text);
    settle();
    return typed;
}

bool ScreenFixture::pressSearch(SearchBar& searchBar)
{
    bool pressed = searchBar.pressSearch();
    settle();
    return pressed;
}

bool ScreenFixture::pressBack()
{
    auto* nav = dynamic_cast<NavigationController*>(tabBarController().selectedViewController());
    // When the selected tab holds no navigation controller, the answer is false and nothing is
    // pressed.
    bool pressed = nav && nav->pressBack();
    settle();
    return pressed;
}

std::vector<std::shared_ptr<AlertView>> ScreenFixture::visibleAlerts()
{
    return AlertView::visibleAlerts();
}

std::vector<std::string> ScreenFixture::alertTexts()
{
    std::vector<std::string> texts;
    for (const auto& alert : AlertView::visibleAlerts()) {
        // One line per alert, easy to compare: title "Error", message "No network" and buttons OK
        // and Retry give "Error | No network | OK, Retry". Without buttons the line ends at the
        // second bar.
        std::string text = alert->title() + " | " + alert->message() + " |";
        const auto& buttons = alert->buttonTitles();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            text += (i == 0 ? " " : ", ") + buttons[i];
        texts.push_back(std::move(text));
    }
    return texts;
}

bool ScreenFixture::pressAlertButton(const std::string& buttonTitle)
{
    // Searched from the back of the list: when two alerts have a button with this title, the later
    // one in the list is pressed, and just that one.
    auto alerts = AlertView::visibleAlerts();
    for (auto alert = alerts.rbegin(); alert != alerts.rend(); ++alert) {
        const auto& titles = (*alert)->buttonTitles();
        auto found = std::find(titles.begin(), titles.end(), buttonTitle);
        if (found == titles.end())
            continue;
        auto index = static_cast<std::size_t>(found - titles.begin());
        bool pressed = true;
        // A button shown on screen is tapped like any other view, so the press can fail and return
        // false. Without one, the alert is told the index directly and the press counts as done.
        if (Button* button = AlertSheetPresenter::buttonFor(**alert, index))
            pressed = button->tap();
        else
            (*alert)->pressButton(static_cast<int>(index));
        settle();
        return pressed;
    }
    // No visible alert has such a button; nothing was pressed.
    return false;
}

bool ScreenFixture::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return RunLoop::runUntil(condition, timeout);
}

void ScreenFixture::settle()
{
    RunLoop::drain();
}

bool ScreenFixture::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    // This waits for requests to reach the server, not for the screen to show the answers; use
    // runUntil() with a condition on the screen for that.
    return server.waitForRequests(n, timeout);
}

std::vector<std::string> ScreenFixture::targets() const
{
    std::vector<std::string> result;
    // Repeated requests stay in the list, so a test can also notice that something was loaded
    // twice.
    for (const auto& request : server.requests())
        result.push_back(request.target);
    return result;
}

void ScreenFixture::forEachView(View& root, const std::function<void(View&)>& visit)
{
    // A view is visited before its subviews, and the list is taken after that visit: subviews the
    // visitor adds to this view are visited too, while later changes to the list do not disturb
    // the loop.
    visit(root);
    // A copy: a visitor may change the hierarchy.
    auto subviews = root.subviews();
    for (const auto& subview : subviews)
        forEachView(*subview, visit);
}

} // namespace quill::test
