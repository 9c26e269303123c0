// Alerts on screen: show returns at once, the sheet's buttons report 0 for cancel and 1 for
// the first other button, and assistive technologies can press them without blocking.
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/alerts/AlertSheetPresenter.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Native.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

// Keeps every index in order instead of just the last one, so a button reported twice would show
// up as two entries.
struct Heard : AlertViewDelegate {
    std::vector<int> indices;
    void clickedButtonAtIndex(AlertView&, int index) override { indices.push_back(index); }
};

// Gives each test a shown window with a root controller and a delegate that outlives the test
// body.
struct AlertSheetTest : ::testing::Test {
    std::shared_ptr<Window> window = make<Window>(Size{390, 844});
    Heard heard;

    void SetUp() override
    {
        View::setAnimationsEnabled(false);
        window->setRootViewController(make<ViewController>());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Shown alerts are held in a list that outlasts the test, so a leftover one would be
        // counted by the next. This runs before the members are destroyed, while the window and
        // the delegate still exist.
        for (auto& a : AlertView::visibleAlerts())
            a->dismissWithClickedButtonIndex(0, false);
        View::setAnimationsEnabled(true);
    }
};

TEST_F(AlertSheetTest, ShowReturnsAtOnceAndButtonsReportTheirIndex)
{
    // Here press is the position of the button among the alert's titles, and expected is the index
    // the delegate must hear.
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::size_t press;
        int expected;
    };
    // The cancel button takes position 0 and the others follow, so "Second" after "Cancel" and
    // "First" is 2. Without a cancel button the others start at 0, as the last row shows with
    // "Only".
    const std::vector<Case> cases = {
        {"No", {"Yes"}, 0, 0},
        {"No", {"Yes"}, 1, 1},
        {"Ok", {}, 0, 0},
        {"Cancel", {"First", "Second"}, 2, 2},
        {std::nullopt, {"Only"}, 0, 0},
    };
    for (const auto& c : cases) {
        // The delegate is shared by all the rows, so the indices of the row before must go first.
        heard.indices.clear();
        auto alert = AlertView::create("Are you sure?", "Are you sure you want to sign out?", &heard,
                                       c.cancel, c.others);
        alert->show(); // returns without running the event loop
        ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
        View* sheet = AlertSheetPresenter::sheetFor(*alert);
        ASSERT_NE(sheet, nullptr);
        // The sheet hangs on the window itself and not in the root controller's view.
        EXPECT_EQ(sheet->superview(), window.get());
        // A weak reference does not keep the sheet alive, and unlike the raw pointer it can still
        // be asked about after the tap.
        std::weak_ptr<View> sheetRef = sheet->shared_from_this();
        Button* button = AlertSheetPresenter::buttonFor(*alert, c.press);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->title(), alert->buttonTitles()[c.press]);
        EXPECT_TRUE(button->tap());
        EXPECT_EQ(heard.indices, std::vector<int>{c.expected});
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
        // Closing may destroy the sheet or merely take it off the window; either is accepted.
        EXPECT_TRUE(sheetRef.expired() || sheetRef.lock()->superview() == nullptr);
    }
}

// The alert keeps itself alive while shown; the screen that made it may die meanwhile (the
// user left it). Pressing a button then closes the alert without calling the dead delegate.
TEST_F(AlertSheetTest, ADelegateThatDiesWhileItsAlertIsShownIsNotCalled)
{
    // Held by pointer so that it can be destroyed in mid-test, while the alert is still on screen.
    auto dying = std::make_unique<Heard>();
    auto alert = AlertView::create("Oops!", "The server could not be contacted!", dying.get(), "Ok", {"Retry"});
    alert->show();
    // Watches the alert without owning it, so the last check can tell whether closing released it.
    std::weak_ptr<AlertView> shown = alert;
    alert.reset(); // only the list of shown alerts holds it now
    dying.reset();
    ASSERT_FALSE(shown.expired());
    // The alert was given a plain pointer, yet it has to notice that the delegate is gone and
    // answer null.
    EXPECT_EQ(shown.lock()->delegate(), nullptr);
    // Position 1 is "Retry", as "Ok" is the cancel button at 0.
    Button* button = AlertSheetPresenter::buttonFor(*shown.lock(), 1);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->tap());
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_TRUE(shown.expired());
}

// An alert of the launch, raised while the window is made but not yet shown (a failed token
// renewal, say), waits for it and appears on it once it is shown; a dismissed one does not.
TEST(AlertBeforeTheWindowShows, AppearsOnTheWindowOnceItIsShown)
{
    // The fixture would have shown its window already, so this test stands alone and has to switch
    // animations off and on itself.
    View::setAnimationsEnabled(false);
    auto window = make<Window>(Size{390, 844});
    window->setRootViewController(make<ViewController>());
    // The case depends on no key window being left from an earlier test, or the alert would have a
    // place to appear at once.
    ASSERT_EQ(Application::sharedApplication().keyWindow(), nullptr);
    Heard heard;
    auto renewal = AlertView::create("Oops!", "Failed to renew OAuth token, please login again!", &heard, "Ok");
    renewal->show();
    auto withdrawn = AlertView::create("Gone", "", nullptr, "Ok");
    withdrawn->show();
    withdrawn->dismissWithClickedButtonIndex(0, false);
    // An alert counts as visible from the call to show, even while it has no sheet yet.
    EXPECT_TRUE(renewal->isVisible());
    EXPECT_EQ(AlertSheetPresenter::sheetFor(*renewal), nullptr);

    window->makeKeyAndVisible();
    View* sheet = AlertSheetPresenter::sheetFor(*renewal);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->window(), window.get());
    EXPECT_EQ(AlertSheetPresenter::sheetFor(*withdrawn), nullptr);
    // Only the renewal alert is left; the withdrawn one must have gone from the list when it was
    // dismissed.
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1u);
    Button* ok = AlertSheetPresenter::buttonFor(*renewal, 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->tap());
    EXPECT_EQ(heard.indices, std::vector<int>{0});
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    View::setAnimationsEnabled(true);
}

TEST_F(AlertSheetTest, TheSheetTakesTouchesMeantForTheScreenBeneath)
{
    int taps = 0;
    auto button = make<Button>("Beneath");
    button->setFrame({20, 700, 100, 44});
    button->setAction([&](Button&) { ++taps; });
    // The button goes into the root controller's view, which the sheet on the window covers.
    window->rootViewController()->view()->addSubview(button);
    auto alert = AlertView::create("Oops!", "The server could not be contacted!", &heard, "Ok");
    alert->show();
    // A covered button refuses the tap and its action does not run. Once the alert is closed
    // below, the same button works again, so the refusal came from the sheet.
    EXPECT_FALSE(button->tap());
    EXPECT_EQ(taps, 0);
    alert->pressButton(0);
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertSheetTest, EscapeCancelsAndReturnPressesTheOnlyOtherButton)
{
    // Raises a fresh alert for each key, since a key that presses a button also closes the alert.
    // The event goes directly to the sheet's widget, so the test does not depend on which widget
    // has the focus.
    auto press = [&](Qt::Key key) {
        auto alert = AlertView::create("Are you sure?", "", &heard, "No", {"Yes"});
        alert->show();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Native::widget(*AlertSheetPresenter::sheetFor(*alert)), &event);
    };
    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    // Escape gives 0 for "No" and Return gives 1 for "Yes", in the order pressed.
    EXPECT_EQ(heard.indices, (std::vector<int>{0, 1}));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(AlertSheetTest, AssistiveTechnologiesSeeAndPressTheButtons)
{
    auto alert = AlertView::create("Signed out", "Signed out successfully!", &heard, "Ok");
    alert->show();
    Button* ok = AlertSheetPresenter::buttonFor(*alert, 0);
    ASSERT_NE(ok, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Native::widget(*ok));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Ok"));
    ASSERT_NE(face->actionInterface(), nullptr);
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The delegate must have heard the press by the time this returns, as the check below runs no
    // event loop.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(heard.indices, std::vector<int>{0});

    // The card is an alert named by its title, with the message among its children.
    auto again = AlertView::create("Signed out", "Signed out successfully!", &heard, "Ok");
    // The first alert was closed by the press, so the card is examined on a second one, which
    // TearDown dismisses.
    again->show();
    View* sheet = AlertSheetPresenter::sheetFor(*again);
    // The sheet's first subview is the card; the sheet itself is the layer around it.
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(Native::widget(*sheet->subviews()[0]));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::AlertMessage);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Signed out"));
    // Looks through all the children, so the place of the message within the card may change.
    bool messageFound = false;
    for (int i = 0; i < card->childCount(); ++i)
        messageFound |= card->child(i)->text(QAccessible::Name) == QStringLiteral("Signed out successfully!");
    EXPECT_TRUE(messageFound);
}

} // namespace
} // namespace quill
