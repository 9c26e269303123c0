// The application's life cycle on the desktop: all windows minimised or hidden is the
// background, a window shown again is active, a focus change is neither; background tasks
// expire when the budget is used up in the background.
#include "platform/foundation/threads/MainThreadWait.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/ApplicationDelegate.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Window.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quill {
namespace {

// Writes each life cycle call into a log it does not own; the log must outlive it.
struct Heard : ApplicationDelegate {
    std::vector<std::string>* log;
    explicit Heard(std::vector<std::string>* l) : log(l) {}
    bool didFinishLaunchingWithOptions(Application&) override { return true; }
    void applicationWillResignActive(Application&) override { log->push_back("delegate.resign"); }
    void applicationDidEnterBackground(Application&) override { log->push_back("delegate.background"); }
    void applicationWillEnterForeground(Application&) override { log->push_back("delegate.foreground"); }
    void applicationDidBecomeActive(Application&) override { log->push_back("delegate.active"); }
};

// Delegate calls and notifications go into one shared log, so a test can check their order against
// each other. The log is declared before the delegate that points to it and is therefore destroyed
// after it.
struct LifeCycleTest : ::testing::Test {
    Application& app = Application::sharedApplication();
    std::vector<std::string> log;
    Heard delegate{&log};
    std::shared_ptr<Window> window = make<Window>(Size{390, 844});
    std::vector<NotificationCenter::Observation> observations;

    void SetUp() override
    {
        // The window is shown before the delegate and observers are attached, so becoming active
        // here leaves nothing in the log.
        window->makeKeyAndVisible();
        ASSERT_EQ(app.applicationState(), Application::State::Active);
        app.setDelegate(&delegate);
        for (const char* name : {Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification,
                                 Application::kWillEnterForegroundNotification, Application::kDidBecomeActiveNotification}) {
            observations.push_back(NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const Notification& n) { log.push_back(n.name); }));
        }
    }
    void TearDown() override
    {
        // The observers capture this fixture and the delegate is one of its members. Both are
        // withdrawn here because the application and the notification center live on after the
        // test.
        observations.clear();
        app.setDelegate(nullptr);
        // The budget belongs to the shared application, and one test lowers it to 30 milliseconds.
        app.setBackgroundTaskBudget(std::chrono::minutes(10));
    }
};

// At each step the delegate is called before the matching notification is posted, and resigning
// active comes before entering the background.
const std::vector<std::string> toBackground = {
    "delegate.resign", "UIApplicationWillResignActiveNotification",
    "delegate.background", "UIApplicationDidEnterBackgroundNotification"};
const std::vector<std::string> toForeground = {
    "delegate.foreground", "UIApplicationWillEnterForegroundNotification",
    "delegate.active", "UIApplicationDidBecomeActiveNotification"};

TEST_F(LifeCycleTest, MinimisingOrHidingEveryWindowIsTheBackground)
{
    window->minimize();
    EXPECT_EQ(app.applicationState(), Application::State::Background);
    // Checked without running the loop: the whole sequence must be complete when minimize returns.
    EXPECT_EQ(log, toBackground);
    log.clear();
    window->restore();
    EXPECT_EQ(app.applicationState(), Application::State::Active);
    EXPECT_EQ(log, toForeground);

    log.clear();
    // Hiding must give exactly the same sequence as minimising.
    window->setHidden(true);
    EXPECT_EQ(log, toBackground);
    log.clear();
    window->setHidden(false);
    EXPECT_EQ(log, toForeground);
}

TEST_F(LifeCycleTest, AnotherWindowStillShownOrAFocusChangeKeepsItActive)
{
    auto other = make<Window>(Size{300, 300});
    other->makeKeyAndVisible();
    QWidget* first = Native::widget(*window);
    QWidget* second = Native::widget(*other);
    second->activateWindow();
    first->activateWindow();
    QApplication::setActiveWindow(nullptr); // focus leaves the application altogether
    // Runs whatever the focus changes have queued, so a late life cycle event would still reach
    // the log before it is checked.
    RunLoop::drain();
    // The second window is still shown, so minimising the first one is not enough for the
    // background.
    window->minimize();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.applicationState(), Application::State::Active);
    // Destroying a window counts as well. The first is still minimised, so no shown window
    // remains.
    other.reset(); // the last shown window goes
    EXPECT_EQ(app.applicationState(), Application::State::Background);
    window->restore();
    EXPECT_EQ(app.applicationState(), Application::State::Active);
}

TEST_F(LifeCycleTest, BackgroundTasksExpireOnlyWhenTheBudgetIsUsedUpInTheBackground)
{
    app.setBackgroundTaskBudget(std::chrono::milliseconds(30));
    int expired = 0;
    // Both handlers raise the same counter, so the final count of 1 covers the open task and the
    // ended one together.
    auto task = app.beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    auto ended = app.beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    ASSERT_NE(task, Application::kBackgroundTaskInvalid);
    // While the application is active the budget is not running, and the time left is infinite.
    EXPECT_EQ(app.backgroundTimeRemaining(), std::numeric_limits<double>::infinity());
    app.endBackgroundTask(ended);

    window->minimize();
    // The time left is in seconds, so the budget of 30 milliseconds is at most 0.03 once in the
    // background.
    EXPECT_LE(app.backgroundTimeRemaining(), 0.03);
    ASSERT_TRUE(RunLoop::runUntil([&] { return expired > 0; }));
    // Gives a wrongly kept second handler the chance to run before the count is checked.
    RunLoop::drain();
    EXPECT_EQ(expired, 1); // the ended task's handler never runs
    // Expiry closes the task even though its handler does not end it.
    EXPECT_FALSE(app.isBackgroundTaskOpen(task));
    window->restore();
}

// The network waits of the main thread (a request the window cannot answer input during)
// show the busy pointer, once however deeply they nest, and only for the main thread.
TEST(BusyPointer, ShowsWhileTheMainThreadWaitsAndIsRestoredAfter)
{
    Application::sharedApplication(); // installs the pointer hook
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        MainThreadWait wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // A nested wait ends before the outer one, and its end must not take the pointer away.
            MainThreadWait retry;
            // Begins and ends a wait on another thread, which must leave the pointer alone. The
            // join makes sure it is over before the checks that follow.
            std::thread([] { MainThreadWait offTheMainThread; }).join();
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Qt keeps override cursors on a stack, so null here means that every one pushed was also
    // taken off.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace quill
