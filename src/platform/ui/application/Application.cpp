/*
 * Runs the process's window side: it starts Qt, makes the delegate and the window, runs the event
 * loop and releases everything in order. The application state follows from window visibility:
 * windows report changes, windowVisibilityChanged() compares them with the current state, and
 * setState() calls the delegate and posts the notifications. Entering the background also starts
 * the clock of the shared task budget. A generation counter tells a current budget timer from an
 * outdated one, since timers already queued are not cancelled.
 */
#include "platform/ui/application/Application.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/MainThreadWait.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/application/ApplicationDelegate.h"
#include "platform/ui/application/ApplicationIcon.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Responder.h"
#include "platform/ui/application/Window.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <future>
#include <limits>
#include <map>

namespace quill {

struct Application::Impl {
    State state = State::Inactive;
    std::unique_ptr<ApplicationDelegate> ownedDelegate;
    std::shared_ptr<Window> launchedWindow;
    // Plain pointers that do not own: a window must unregister before it dies. Only launchedWindow
    // above holds one alive.
    std::vector<Window*> windows;
    Window* keyWindow = nullptr;
    bool networkActivity = false;
    bool receivingRemoteControl = false;
    bool tearingDown = false;
    std::future<void> fontsReady; // ApplicationMain's font warm-up, waited for before the layout

    struct Task {
        std::function<void()> expiry;
    };
    std::map<BackgroundTaskIdentifier, Task> tasks;
    BackgroundTaskIdentifier nextTask = 1;
    std::chrono::milliseconds budget = std::chrono::minutes(10);
    std::chrono::steady_clock::time_point backgroundSince;
    // Raised whenever a pending budget timer must lose its effect: on a restart, on becoming
    // active and on tearDown().
    std::uint64_t budgetGeneration = 0;
    bool budgetUsedUp = false;
};

namespace {

// While the main thread waits on the network the window cannot take input: it says so with
// the busy pointer over all of the application's windows. (A command without a window has
// no pointer to change.)
void showBusyPointer(bool waiting)
{
    // The cast fails both without an application object and with a plain QCoreApplication, which
    // has no cursor.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Qt keeps override cursors on a stack, so each call with true needs one with false to bring
    // the old pointer back.
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

Application::Application() : d(std::make_unique<Impl>())
{
    MainThreadWait::setHook(showBusyPointer);
}
Application::~Application() = default;

Application& Application::sharedApplication()
{
    // Allocated and not deleted, so it stays usable while static objects are destroyed at exit.
    static Application* app = new Application;
    return *app;
}

int Application::ApplicationMain(int argc, char** argv, DelegateFactory delegateFactory,
                                 LayoutBuilder layoutBuilder, std::function<void(Window&)> didLaunch)
{
    // fontconfig reads its whole configuration (dozens of XML files) when the first font is
    // asked for, which the first layout would wait for; a worker does it while the application
    // object and the delegate are made, and launch() waits for it before the layout.
    auto fontsReady = std::make_shared<std::promise<void>>();
    // The future is stored before the worker starts, so launch() finds it. The worker shares
    // ownership of the promise, which therefore outlives this call even when launch() returns
    // early without waiting.
    sharedApplication().d->fontsReady = fontsReady->get_future();
    DispatchQueue::global(DispatchQueue::Priority::High).async([fontsReady] {
        FcInit();
        fontsReady->set_value();
    });

    // QApplication keeps a reference to the argument count, so the variable has to outlive it;
    // declared first, it is destroyed last.
    int qtArgc = argc;
    QApplication qapp(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("quill"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quill"));
    QApplication::setDesktopFileName(QString::fromUtf8(kApplicationId));
    ApplicationIcon::installWindowIcon();

    Application& app = sharedApplication();
    Window* window = app.launch(std::move(delegateFactory), std::move(layoutBuilder));
    // Null means no delegate or no window. The event loop is then not entered and
    // applicationWillTerminate is not called.
    if (!window) {
        app.tearDown();
        return 1;
    }
    if (didLaunch)
        didLaunch(*window);
    int status = QApplication::exec();
    // The delegate and the observers hear of the end while the window and the delegate still
    // exist. tearDown() follows before qapp goes out of scope, because widgets must not outlive
    // the QApplication.
    if (ApplicationDelegate* delegate = app.delegate())
        delegate->applicationWillTerminate(app);
    NotificationCenter::defaultCenter().post(kWillTerminateNotification, &app);
    app.tearDown();
    RunLoop::discardPending();
    return status;
}

Window* Application::launch(DelegateFactory delegateFactory, LayoutBuilder layoutBuilder)
{
    QUILL_ASSERT_MAIN_THREAD();
    d->ownedDelegate = delegateFactory ? delegateFactory() : nullptr;
    // Installed before the layout is built, so code run by the layout builder already reaches the
    // delegate through the shared application.
    setDelegate(d->ownedDelegate.get());
    if (!d->ownedDelegate)
        return nullptr;
    // Not valid when launch() is called without ApplicationMain. Waiting does not consume the
    // future, so a second launch passes straight through.
    if (d->fontsReady.valid())
        d->fontsReady.wait();
    d->launchedWindow = layoutBuilder ? layoutBuilder(*d->ownedDelegate) : nullptr;
    // The delegate hears this before the window is shown, and so before the application becomes
    // active.
    d->ownedDelegate->didFinishLaunchingWithOptions(*this);
    if (d->launchedWindow)
        d->launchedWindow->makeKeyAndVisible();
    return d->launchedWindow.get();
}

void Application::tearDown()
{
    QUILL_ASSERT_MAIN_THREAD();
    // A window destroyed here unregisters and reports a visibility change; the flag keeps that
    // from sending background callbacks to a delegate about to go.
    d->tearingDown = true;
    d->launchedWindow.reset();
    // The plain pointer is cleared before the object it refers to is destroyed.
    setDelegate(nullptr);
    d->ownedDelegate.reset();
    d->tearingDown = false;
    d->state = State::Inactive;
    ++d->budgetGeneration;
    d->budgetUsedUp = false;
}

void Application::quit(int exitStatus)
{
    QCoreApplication::exit(exitStatus);
}

Window* Application::keyWindow() const
{
    return d->keyWindow;
}

const std::vector<Window*>& Application::windows() const
{
    return d->windows;
}

void Application::registerWindow(Window* window)
{
    d->windows.push_back(window);
}

void Application::unregisterWindow(Window* window)
{
    std::erase(d->windows, window);
    // The most recently registered window left takes over: with A, B and C registered and C key,
    // closing C makes B key. With none left there is no key window.
    if (d->keyWindow == window)
        d->keyWindow = d->windows.empty() ? nullptr : d->windows.back();
    // A window going away while shown is as good as hidden.
    windowVisibilityChanged();
}

void Application::makeKeyWindow(Window* window)
{
    d->keyWindow = window;
}

Application::State Application::applicationState() const
{
    return d->state;
}

void Application::windowVisibilityChanged()
{
    if (d->tearingDown)
        return;
    bool anyShown = std::any_of(d->windows.begin(), d->windows.end(),
                                [](Window* w) { return w->isShownOnScreen(); });
    // Only a change acts, so repeated reports are harmless. An Inactive application without a
    // shown window stays Inactive, which keeps a launch from passing through Background.
    if (anyShown && d->state != State::Active)
        setState(State::Active);
    else if (!anyShown && d->state == State::Active)
        setState(State::Background);
}

void Application::setState(State state)
{
    auto& center = NotificationCenter::defaultCenter();
    State old = d->state;
    if (state == State::Background) {
        // The resign callbacks come first and still see the state Active; from here on
        // applicationState() says Background.
        if (old == State::Active) {
            if (delegate_)
                delegate_->applicationWillResignActive(*this);
            center.post(kWillResignActiveNotification, this);
        }
        d->state = State::Background;
        d->backgroundSince = std::chrono::steady_clock::now();
        // Each stay in the background starts with the full budget, whatever the last one used.
        d->budgetUsedUp = false;
        scheduleBudgetExpiry(d->budget);
        if (delegate_)
            delegate_->applicationDidEnterBackground(*this);
        center.post(kDidEnterBackgroundNotification, this);
    } else if (state == State::Active) {
        ++d->budgetGeneration; // the budget only runs in the background
        d->budgetUsedUp = false;
        if (old == State::Background) {
            // Coming back passes through Inactive, which is what the foreground callbacks see. A
            // first activation, from Inactive, skips this step.
            d->state = State::Inactive;
            if (delegate_)
                delegate_->applicationWillEnterForeground(*this);
            center.post(kWillEnterForegroundNotification, this);
        }
        d->state = State::Active;
        if (delegate_)
            delegate_->applicationDidBecomeActive(*this);
        center.post(kDidBecomeActiveNotification, this);
    } else {
        d->state = state;
    }
}

bool Application::isNetworkActivityIndicatorVisible() const
{
    return d->networkActivity;
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (d->networkActivity == visible)
        return;
    d->networkActivity = visible;
    for (Window* w : d->windows)
        w->networkActivityChanged();
}

void Application::beginReceivingRemoteControlEvents()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (d->receivingRemoteControl)
        return;
    d->receivingRemoteControl = true;
    NotificationCenter::defaultCenter().post(kRemoteControlReceivingDidChangeNotification, this);
}

void Application::endReceivingRemoteControlEvents()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!d->receivingRemoteControl)
        return;
    d->receivingRemoteControl = false;
    NotificationCenter::defaultCenter().post(kRemoteControlReceivingDidChangeNotification, this);
}

bool Application::isReceivingRemoteControlEvents() const
{
    return d->receivingRemoteControl;
}

bool Application::sendRemoteControlEvent(const Event& event)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!d->receivingRemoteControl)
        return false;
    Responder* responder = Responder::currentFirstResponder();
    if (!responder)
        return false;
    responder->remoteControlReceivedWithEvent(event);
    // True means that a responder received the event, not that it acted on it.
    return true;
}

Application::BackgroundTaskIdentifier
Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler)
{
    QUILL_ASSERT_MAIN_THREAD();
    // Once the budget is used up no timer is left to expire a new task, so it is refused until the
    // application returns to the foreground. Ids start at 1, which leaves 0 for the invalid one.
    if (d->state == State::Background && d->budgetUsedUp)
        return kBackgroundTaskInvalid;
    BackgroundTaskIdentifier id = d->nextTask++;
    d->tasks[id] = Impl::Task{std::move(handler)};
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier)
{
    QUILL_ASSERT_MAIN_THREAD();
    d->tasks.erase(identifier);
}

bool Application::isBackgroundTaskOpen(BackgroundTaskIdentifier identifier) const
{
    return d->tasks.count(identifier) > 0;
}

std::chrono::milliseconds Application::backgroundTaskBudget() const
{
    return d->budget;
}

void Application::setBackgroundTaskBudget(std::chrono::milliseconds budget)
{
    QUILL_ASSERT_MAIN_THREAD();
    d->budget = budget;
    // In the foreground, or after expiry, the new value is only stored and applies from the next
    // stay in the background.
    if (d->state == State::Background && !d->budgetUsedUp) {
        // Restart the clock with what is left of the new budget.
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - d->backgroundSince);
        // After 4 minutes in the background a new budget of 6 minutes leaves 2; one of 3 minutes
        // leaves 0 rather than a negative delay.
        auto left = std::max(std::chrono::milliseconds(0), budget - elapsed);
        scheduleBudgetExpiry(left);
    }
}

void Application::scheduleBudgetExpiry(std::chrono::milliseconds after)
{
    // The timer remembers its number. If the budget is set again before it fires, the counter has
    // moved on and the old timer does nothing.
    std::uint64_t generation = ++d->budgetGeneration;
    DispatchQueue::main().asyncAfter(int(after.count()), [this, generation] {
        if (generation != d->budgetGeneration || d->state != State::Background)
            return;
        // Set before the handlers run, so a handler that asks for another task gets the invalid
        // id.
        d->budgetUsedUp = true;
        // Handlers may end tasks and so change the map; the loop walks a copy and checks each id
        // against the live one. If the handler of task 1 ends task 2, the handler of task 2 does
        // not run.
        auto tasks = d->tasks;
        for (auto& [id, task] : tasks) {
            if (!d->tasks.count(id))
                continue; // ended by an earlier handler
            if (task.expiry)
                task.expiry();
            // Harmless when the handler has already ended its own task, as erasing a missing id
            // does nothing.
            d->tasks.erase(id);
        }
    });
}

double Application::backgroundTimeRemaining() const
{
    if (d->state != State::Background)
        return std::numeric_limits<double>::infinity();
    if (d->budgetUsedUp)
        return 0;
    auto elapsed = std::chrono::steady_clock::now() - d->backgroundSince;
    // Fractional seconds: a budget of 10 minutes after 150 seconds leaves 450. The maximum below
    // covers the moment when the time is up but the timer has not run yet.
    double left = std::chrono::duration<double>(d->budget - elapsed).count();
    return std::max(0.0, left);
}

} // namespace quill
