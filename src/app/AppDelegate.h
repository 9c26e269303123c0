#pragma once

#include "context/ApplicationContext.h"
#include "platform/foundation/Cache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/application/ApplicationDelegate.h"
#include "settings/Settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quill {

class GoogleOAuth;
class Image;
class NavigationController;
class UserDefaults;
class Window;

// The application delegate: launch, the source of the settings, and the objects the screens
// share. Reached through Application::sharedApplication().delegate() (see shared()).
// Main thread only. initialize() settles apiEndpoint (with the instance list apiEndpoints),
// backend and defRes and publishes them (Settings::publish): the catalogue, the player and
// every other thread read the published value, never the delegate, so they keep working
// while the delegate is destroyed. The setters change the delegate's properties only; what is
// published stays as initialize() left it until the user turns from Wevidi to Invidious
// (selectInvidiousBackend) or changes the instance list in the running application
// (InstanceSettings::apply), which the delegate's apiEndpoint and apiEndpoints then follow.
class AppDelegate : public ApplicationDelegate, public ApplicationContext {
public:
    static constexpr const char* kApiEndpointKey = Settings::kApiEndpointKey;
    static constexpr const char* kBackendKey = Settings::kBackendKey;
    static constexpr const char* kDefResKey = Settings::kDefResKey;
    static constexpr const char* kPlayVideoInBackgroundKey = "PlayVideoInBackground";
    static constexpr const char* kInvidious = Settings::kInvidious;
    static constexpr const char* kWevidi = Settings::kWevidi;

    AppDelegate();
    ~AppDelegate() override;

    // The shared application's delegate as an AppDelegate, or nullptr when there is none.
    static AppDelegate* shared();

    // Launch, in order: settings store, thumbnail cache, "PlayVideoInBackground", account
    // start-up, audio session, remote-control reception, initialize(). Always true.
    bool didFinishLaunchingWithOptions(Application& application) override;
    // Settles apiEndpoint, backend and defRes from the settings store (a property already
    // set is kept; an apiEndpoint already set is then the only instance), then publishes
    // them, and hands the settings store to the instance lists (InstanceList::setStore).
    // Always true.
    bool initialize();

    // The life-cycle callbacks change nothing: players follow the application's
    // notifications themselves.
    void applicationWillResignActive(Application& application) override;
    void applicationDidEnterBackground(Application& application) override;
    void applicationWillEnterForeground(Application& application) override;
    void applicationDidBecomeActive(Application& application) override;
    void applicationWillTerminate(Application& application) override;

    // The main layout's window, set when the layout is built (before launch); not owned.
    Window* window() const { return window_; }
    void setWindow(Window* window) { window_ = window; }
    const std::string& apiEndpoint() const { return apiEndpoint_; }
    void setApiEndpoint(std::string value) { apiEndpoint_ = std::move(value); }
    // The Invidious instances in order; apiEndpoint is the first.
    const std::vector<std::string>& apiEndpoints() const { return apiEndpoints_; }
    const std::string& backend() const { return backend_; }
    void setBackend(std::string value) { backend_ = std::move(value); }
    std::int32_t defRes() const { return defRes_; }
    void setDefRes(std::int32_t value) { defRes_ = value; }
    const std::shared_ptr<Cache<Image>>& videoImageCache() const override { return videoImageCache_; }
    void setVideoImageCache(std::shared_ptr<Cache<Image>> cache) { videoImageCache_ = std::move(cache); }
    const std::shared_ptr<GoogleOAuth>& oauth() const override { return oauth_; }
    void setOauth(std::shared_ptr<GoogleOAuth> oauth) { oauth_ = std::move(oauth); }
    NavigationController* navigationController() const override { return navigationController_; }
    void setNavigationController(NavigationController* nc) override { navigationController_ = nc; }
    void selectInvidiousBackend() override;

    // Steps of the launch that later subsystems provide (account start-up, audio session,
    // the tab bar). Each is optional; an unset step is skipped.
    struct LaunchSteps {
        void (*accountStartUp)(AppDelegate&) = nullptr;
        void (*audioSession)() = nullptr;
        void (*disableThirdTab)(AppDelegate&) = nullptr;
        // Not a launch step: undoes disableThirdTab when the user turns to Invidious.
        void (*enableThirdTab)(AppDelegate&) = nullptr;
    };
    static void setLaunchSteps(LaunchSteps steps);

private:
    Window* window_ = nullptr;
    std::string apiEndpoint_;
    std::vector<std::string> apiEndpoints_;
    std::string backend_;
    std::int32_t defRes_ = 0;
    std::shared_ptr<Cache<Image>> videoImageCache_;
    std::shared_ptr<GoogleOAuth> oauth_;
    NavigationController* navigationController_ = nullptr;
    UserDefaults* defaults_ = nullptr;
    NotificationCenter::Observation instancesChanged_;
};

} // namespace quill
