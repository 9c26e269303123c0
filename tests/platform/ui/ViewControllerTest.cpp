// ViewController: lazy view loading, appearance, segues prepared before the destination
// loads, modal presentation, first responder and remote-control delivery.
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quill {
namespace {

// Records its life: what happened, in order.
class Recorder : public ViewController {
public:
    // Several recorders may write to one log, so entries of different controllers keep their true
    // order. The pointer is borrowed: the vector has to outlive the recorder.
    explicit Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void loadView() override
    {
        // Logged before the base call, so whatever the base sets off comes after this entry.
        log_->push_back(name_ + ".loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log_->push_back(name_ + ".viewDidLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }
    // Runs while the destination exists but has not loaded its view. It writes to the destination
    // here to show that data handed over in this step is in place before loading.
    void prepareForSegue(StoryboardSegue& segue, Responder* sender) override
    {
        log_->push_back(name_ + ".prepare " + segue.identifier());
        lastSender = sender;
        // The cast is unchecked, so a segue registered on a Recorder must also make a Recorder.
        auto* destination = static_cast<Recorder*>(segue.destinationViewController().get());
        destination->payload = "row 4";
        // isViewLoaded() only asks. Calling view() here would load the view and spoil the answer.
        destinationLoadedAtPrepare = destination->isViewLoaded();
    }

    std::string payload;
    Responder* lastSender = nullptr;
    // Starts as true so that a test expecting false also fails when prepareForSegue never ran.
    bool destinationLoadedAtPrepare = true;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// With animations off, transitions finish inside the call that starts them, and the tests can
// compare the log right away. The switch is static and shared by all views, so TearDown turns it
// back on for whatever test runs next.
struct ViewControllerTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { View::setAnimationsEnabled(false); }
    void TearDown() override { View::setAnimationsEnabled(true); }
};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse)
{
    auto vc = make<Recorder>(&log, "a");
    EXPECT_FALSE(vc->isViewLoaded());
    View* first = vc->view().get();
    View* second = vc->view().get();
    EXPECT_EQ(first, second);
    // The whole log is compared, so a second load from the second view() call would show as extra
    // entries.
    EXPECT_EQ(log, (std::vector<std::string>{"a.loadView", "a.viewDidLoad"}));
    EXPECT_EQ(vc->view()->viewController(), vc.get());
}

// A launch builds the window before the delegate settles what the first screen loads: the
// root's view loads when the window is first shown, not when it becomes the root.
TEST_F(ViewControllerTest, AWindowLoadsItsRootsViewWhenFirstShown)
{
    auto root = make<Recorder>(&log, "root");
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(root);
    EXPECT_FALSE(root->isViewLoaded());
    window->makeKeyAndVisible();
    ASSERT_TRUE(root->isViewLoaded());
    EXPECT_EQ(root->view()->superview(), window.get());
    // The test sets no frame on the root's view: the window gives it its own bounds, 390 by 844.
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_EQ(log, (std::vector<std::string>{"root.loadView", "root.viewDidLoad", "root.willAppear", "root.didAppear"}));

    // Once shown, a new root loads at once.
    auto next = make<Recorder>(&log, "next");
    // No second makeKeyAndVisible() is needed: replacing the root of a shown window loads and
    // attaches the new view, and takes the old one out.
    window->setRootViewController(next);
    EXPECT_TRUE(next->isViewLoaded());
    EXPECT_EQ(next->view()->superview(), window.get());
    EXPECT_EQ(root->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, SegueIsPreparedBeforeTheDestinationLoadsThenPushed)
{
    auto source = make<Recorder>(&log, "src");
    auto nav = make<NavigationController>(source);
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    std::shared_ptr<Recorder> made;
    // The factory runs when the segue is performed, not here. It keeps a second reference in made,
    // so the test can inspect the destination afterwards.
    source->registerSegue("FeaturedDetailPush", [&] {
        made = make<Recorder>(&log, "dst");
        return made;
    });
    // Drops the entries from showing the source, so that log[0] is the first thing the segue does.
    log.clear();
    auto sender = make<View>();
    source->performSegueWithIdentifier("FeaturedDetailPush", sender.get());

    ASSERT_TRUE(made);
    EXPECT_FALSE(source->destinationLoadedAtPrepare);
    EXPECT_EQ(source->lastSender, sender.get());
    EXPECT_EQ(made->payload, "row 4");
    // Gives the index of an entry, or log.size() when it is absent. That is why a result below
    // log.size() proves the entry was logged.
    auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    // Stops the test here if nothing was recorded, since log[0] on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "src.prepare FeaturedDetailPush");
    EXPECT_LT(at("dst.loadView"), std::ptrdiff_t(log.size()));
    EXPECT_LT(at("dst.viewDidLoad"), at("dst.willAppear"));
    EXPECT_EQ(nav->topViewController(), made.get());
    EXPECT_EQ(made->navigationController(), nav.get());

    // An unknown identifier does nothing.
    source->performSegueWithIdentifier("Nope", nullptr);
    // Still two: the source as the stack's root and the one destination pushed above.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(ViewControllerTest, PresentAndDismissCoverTheWindowAndCallAppearance)
{
    auto root = make<Recorder>(&log, "root");
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    log.clear();

    auto modal = make<Recorder>(&log, "modal");
    bool presented = false;
    // Asks for animation, but the fixture has switched it off, so the completion has run by the
    // time the call returns.
    root->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), modal.get());
    EXPECT_EQ(modal->presentingViewController(), root.get());
    EXPECT_EQ(modal->view()->superview(), window.get());
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    // The two controllers interleave: the presenter is told it will go before the modal even
    // loads, and that it has gone only after the modal has appeared.
    EXPECT_EQ(log, (std::vector<std::string>{"root.willDisappear", "modal.loadView", "modal.viewDidLoad",
                                             "modal.willAppear", "modal.didAppear", "root.didDisappear"}));

    log.clear();
    modal->dismissViewController(true); // a presented controller dismisses itself
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"modal.willDisappear", "root.willAppear",
                                             "modal.didDisappear", "root.didAppear"}));
}

TEST_F(ViewControllerTest, AnimatedPresentationCompletesOnTheEventLoop)
{
    // Undoes the fixture's SetUp for this test, so that the presentation takes time and has to
    // finish on the event loop.
    View::setAnimationsEnabled(true);
    auto root = make<ViewController>();
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto modal = make<ViewController>();
    bool done = false;
    root->presentViewController(modal, true, [&] { done = true; });
    // The link between the two controllers is set at once, without waiting for the animation.
    EXPECT_EQ(root->presentedViewController(), modal.get());
    // Runs the loop until the completion sets done. Only then is the modal's frame sure to be the
    // final one.
    ASSERT_TRUE(RunLoop::runUntil([&] { return done; }));
    EXPECT_EQ(modal->view()->frame(), window->bounds());
}

class Player : public ViewController {
public:
    // Opting in is required: the plain controller in the test below does not override this and is
    // refused.
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceivedWithEvent(const Event& e) override { events.push_back(e.subtype); }
    std::vector<int> events;
};

TEST_F(ViewControllerTest, RemoteControlEventsReachTheFirstResponderOnceReceiving)
{
    // The application object is shared by the whole process, so the test ends by switching
    // receiving off again.
    auto& app = Application::sharedApplication();
    auto player = make<Player>();
    auto plain = make<ViewController>();
    EXPECT_FALSE(plain->becomeFirstResponder());
    ASSERT_TRUE(player->becomeFirstResponder());
    EXPECT_TRUE(player->isFirstResponder());

    Event play{Event::RemoteControl, Event::RemoteControlPlay};
    EXPECT_FALSE(app.sendRemoteControlEvent(play)); // not receiving yet
    app.beginReceivingRemoteControlEvents();
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    EXPECT_TRUE(app.sendRemoteControlEvent(play));
    EXPECT_TRUE(app.sendRemoteControlEvent({Event::RemoteControl, Event::RemoteControlEndSeekingForward}));
    // Two entries for three sends: the first, made before receiving began, was dropped and not
    // kept for later. 100 and 109 are the numeric values of the play and end-seeking-forward
    // subtypes.
    EXPECT_EQ(player->events, (std::vector<int>{100, 109}));

    // Receiving is still on here, so the refusal that follows comes from there being no first
    // responder.
    player->resignFirstResponder();
    EXPECT_FALSE(app.sendRemoteControlEvent(play));
    app.endReceivingRemoteControlEvents();
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
}

} // namespace
} // namespace quill
