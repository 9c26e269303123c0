#pragma once

#include "platform/ui/Event.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quill {

class ApplicationDelegate;
class Window;

// The shared application object: the one place every part reaches the delegate through,
// the launch and the event loop, the application state with its life-cycle notifications,
// remote-control reception and background tasks.
// Main thread only, except delegate(), which may be read from any thread once launch is over.
class Application {
public:
    // The application id (set by the build): the desktop file's name without ".desktop", the
    // icon's name in the icon theme, the AppStream id and the window's application id.
    static constexpr const char* kApplicationId = QUILL_APPLICATION_ID;

    static Application& sharedApplication();

    ApplicationDelegate* delegate() const { return delegate_; }
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }

    // ---- Launch and event loop ----
    using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>()>;
    // Builds the main layout's window (not yet shown) for the new delegate.
    using LayoutBuilder = std::function<std::shared_ptr<Window>(ApplicationDelegate&)>;

    // The process's window side: makes the Qt application, then launch(), then runs the
    // event loop until quit() or the last window closes; then the delegate hears
    // applicationWillTerminate and everything is released. didLaunch, when given, runs
    // once the window is shown. Returns the exit status.
    static int ApplicationMain(int argc, char** argv, DelegateFactory delegateFactory,
                               LayoutBuilder layoutBuilder,
                               std::function<void(Window&)> didLaunch = {});
    // The launch without the event loop (tests call it under their own application
    // object): makes the delegate, installs it, builds the window, calls
    // didFinishLaunchingWithOptions and shows the window, which makes the application
    // active. The application keeps the delegate and the window until tearDown().
    Window* launch(DelegateFactory delegateFactory, LayoutBuilder layoutBuilder);
    // Releases what launch() keeps (window first, then the delegate).
    void tearDown();
    // Leaves the event loop of ApplicationMain with the given status.
    void quit(int exitStatus = 0);

    // ---- Windows ----
    Window* keyWindow() const;
    const std::vector<Window*>& windows() const;

    // ---- State ----
    enum class State { Active, Inactive, Background };
    State applicationState() const;

    // Posted on the default notification centre with the application as sender, right
    // after the delegate's callback of the same moment.
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";

    // The status bar's network activity indicator: a small spinner in the window's corner.
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);

    // ---- Remote control ----
    // Until beginReceivingRemoteControlEvents(), remote-control events are dropped. Changes
    // are posted as kRemoteControlReceivingDidChangeNotification (sender: the application)
    // so that the media-key and desktop player interfaces can register and unregister.
    void beginReceivingRemoteControlEvents();
    void endReceivingRemoteControlEvents();
    bool isReceivingRemoteControlEvents() const;
    static constexpr const char* kRemoteControlReceivingDidChangeNotification = "QuillRemoteControlReceivingDidChangeNotification";
    // Delivers an event to the first responder (which passes it up its chain when it does
    // not handle it). False when reception is off or nothing is first responder.
    bool sendRemoteControlEvent(const Event& event);

    // ---- Background tasks ----
    // A task asks for running time in the background. The budget (10 minutes unless set)
    // is shared by all tasks and runs while the application is in the background; when it
    // is used up, every open task's expiry handler runs once and the task ends.
    using BackgroundTaskIdentifier = std::uint64_t;
    static constexpr BackgroundTaskIdentifier kBackgroundTaskInvalid = 0;
    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    bool isBackgroundTaskOpen(BackgroundTaskIdentifier identifier) const;
    std::chrono::milliseconds backgroundTaskBudget() const;
    void setBackgroundTaskBudget(std::chrono::milliseconds budget);
    // Seconds left of the budget; infinity while not in the background.
    double backgroundTimeRemaining() const;

    // ---- Toolkit use ----
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void makeKeyWindow(Window* window);
    // Re-evaluates the state from the windows: background when every window is hidden or
    // minimised, active when one is shown. Focus changes play no part.
    void windowVisibilityChanged();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application();
    ~Application();
    void setState(State state);
    void scheduleBudgetExpiry(std::chrono::milliseconds after);

    ApplicationDelegate* delegate_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quill
