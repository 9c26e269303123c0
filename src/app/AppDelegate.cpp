/*
 * Runs the launch sequence and settles the settings that the rest of the program reads.
 * didFinishLaunchingWithOptions() prepares the shared objects, calls the installed launch steps
 * and ends in initialize(), which fills unset properties from the store and publishes them. After
 * that, changes flow two ways: selectInvidiousBackend() publishes a new backend, while an instance
 * change published elsewhere is copied back into the delegate by an observer.
 */
#include "app/AppDelegate.h"

#include "app/VideoImageCache.h"
#include "catalogue/InstanceList.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/application/Application.h"
#include "settings/AppConfig.h"
#include "settings/InstanceSettings.h"

namespace quill {
namespace {
// Shared by the whole process, not held per delegate. setLaunchSteps() replaces the full set, so
// steps must be installed before launch to take part in it.
AppDelegate::LaunchSteps launchSteps;
}

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

AppDelegate* AppDelegate::shared()
{
    // The cast also gives nullptr when the application has a delegate of another type.
    return dynamic_cast<AppDelegate*>(Application::sharedApplication().delegate());
}

void AppDelegate::setLaunchSteps(LaunchSteps steps)
{
    launchSteps = steps;
}

bool AppDelegate::didFinishLaunchingWithOptions(Application& application)
{
    defaults_ = &UserDefaults::standardUserDefaults();
    videoImageCache_ = VideoImageCache::make();
    // Written at each launch, so a stored false does not survive a restart.
    defaults_->setBool(kPlayVideoInBackgroundKey, true);
    if (launchSteps.accountStartUp)
        launchSteps.accountStartUp(*this);
    if (launchSteps.audioSession)
        launchSteps.audioSession();
    // Media keys, the lock screen and the desktop's media controls reach the player in either
    // layout from the start (they would otherwise be dropped on the phone layout).
    application.beginReceivingRemoteControlEvents();
    return initialize();
}

bool AppDelegate::initialize()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();

    if (apiEndpoint_.empty()) {
        apiEndpoints_ = InstanceSettings::storedApiEndpoints(
            defaults, AppConfig::shared().value(AppConfig::kDefaultApiEndpoint).value_or(""));
        apiEndpoint_ = apiEndpoints_.front();
    } else {
        apiEndpoints_ = {apiEndpoint_};
    }

    if (backend_.empty()) {
        // Read as an object because an absent key and a stored 0 mean different things here. The
        // number 0 (or 0.0) selects Invidious; no value, 1 or the text "0" selects Wevidi and
        // disables the third tab.
        auto stored = defaults.objectForKey(kBackendKey);
        std::string shown = "(null)";
        if (stored)
            shown = Json::description(*stored);
        Log::write("aa = " + shown);
        bool isNumberZero = stored && stored->is_number() && stored->to_number<double>() == 0.0;
        if (isNumberZero) {
            backend_ = kInvidious;
        } else {
            backend_ = kWevidi;
            if (launchSteps.disableThirdTab)
                launchSteps.disableThirdTab(*this);
        }
    }

    // 0 stands for "not set", both in the property and in the store, so a stored 0 ends up as 1.
    if (defRes_ == 0) {
        defRes_ = static_cast<std::int32_t>(defaults.integerForKey(kDefResKey));
        if (defRes_ == 0)
            defRes_ = 1;
    }
    Settings::publish(Settings{apiEndpoint_, backend_, defRes_, apiEndpoints_});
    InstanceList::setStore(&defaults);
    // The callback captures this and reads the published settings, so it is added after the
    // publish above and its observation is kept as a member.
    instancesChanged_ = NotificationCenter::defaultCenter().addObserver(
        InstanceSettings::kDidChangeNotification, nullptr, [this](const Notification&) {
            const auto published = Settings::current();
            apiEndpoint_ = published->apiEndpoint;
            apiEndpoints_ = published->instances();
        });
    return true;
}

void AppDelegate::selectInvidiousBackend()
{
    // The number 0 is what initialize() recognises as Invidious, so the choice holds at the next
    // launch.
    UserDefaults::standardUserDefaults().setInteger(kBackendKey, 0);
    backend_ = kInvidious;
    // Starts from a copy of the published value, so the instances and defRes in use stay as they
    // are, even if a setter has since changed the delegate's own.
    Settings settings = *Settings::current();
    settings.backend = kInvidious;
    Settings::publish(std::move(settings));
    Log::write("backend = 0 stored: the Invidious catalogue is used from now on");
    if (launchSteps.enableThirdTab)
        launchSteps.enableThirdTab(*this);
}

void AppDelegate::applicationWillResignActive(Application&) {}
void AppDelegate::applicationDidEnterBackground(Application&) {}
void AppDelegate::applicationWillEnterForeground(Application&) {}
void AppDelegate::applicationDidBecomeActive(Application&) {}
void AppDelegate::applicationWillTerminate(Application&) {}

} // namespace quill
