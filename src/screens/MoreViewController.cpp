/*
 * Maps a fixed list of rows to segues and runs the sign-in button from the account object's stored
 * tokens. Nothing here caches the signed-in state: the title and the button's action both ask
 * signedIn afresh. A press either starts the sign-in flow or shows a confirmation, whose answer
 * comes back through clickedButtonAtIndex. The token notification, observed once the view has
 * loaded, keeps the title in step with changes made elsewhere.
 */
#include "screens/MoreViewController.h"

#include "account/GoogleOAuth.h"
#include "context/ApplicationContext.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/SettingsViewController.h"
#include "screens/SubscriberTableViewController.h"
#include "screens/library/FollowingViewController.h"
#include "screens/library/HistoryViewController.h"

namespace quill {
namespace {
// The order must match the k...Row constants of the header, since cells take their title from here
// by row while selection switches on those constants. kRowCount has to grow with the array.
constexpr const char* kRowTitles[] = {"Subscriptions", "Following", "History", "My Videos", "Settings"};
constexpr int kRowCount = 5;
} // namespace

MoreViewController::MoreViewController()
{
    // Each segue is registered with a function that makes its screen, so no destination is built
    // here.
    registerSegue(kSubscriptionsSegue, [] { return make<SubscriberTableViewController>(); });
    registerSegue(kSettingsSegue, [] { return make<SettingsViewController>(); });
    registerSegue(kFollowingSegue, [] { return make<FollowingViewController>(); });
    registerSegue(kHistorySegue, [] { return make<HistoryViewController>(); });
    // Made in the constructor because signinButton() dereferences it without a check. The action
    // waits for viewDidLoad, as weak_from_this gives an empty pointer while the object is still
    // under construction.
    signinButton_ = std::make_shared<BarButtonItem>(kSignInTitle);
    navigationItem().setLeftBarButtonItem(signinButton_);
}

MoreViewController::~MoreViewController() = default;

GoogleOAuth* MoreViewController::oauth() const
{
    // delegate_ is null until viewDidLoad, so an earlier call falls back to the shared context.
    ApplicationContext* delegate = delegate_ ? delegate_ : ApplicationContext::shared();
    return delegate ? delegate->oauth().get() : nullptr;
}

bool MoreViewController::signedIn() const
{
    GoogleOAuth* account = oauth();
    return account && account->hasStoredTokens();
}

void MoreViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    delegate_ = ApplicationContext::shared();
    tableView()->setAccessibilityLabel("More");
    tableView()->setSectionHeaderHeight(0);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The screen owns the button and the button keeps this action; a strong capture would form a
    // cycle and keep the screen alive.
    signinButton_->setAction([weakSelf](BarButtonItem& sender) {
        if (auto self = std::dynamic_pointer_cast<MoreViewController>(weakSelf.lock()))
            self->signinButtonClick(sender);
    });
    // The observation is stored in a member, tying it to the screen, and its weak capture makes a
    // late notification harmless.
    tokensObservation_ = NotificationCenter::defaultCenter().addObserver(
        GoogleOAuth::kTokensDidChangeNotification, nullptr, [weakSelf](const Notification&) {
            if (auto self = std::dynamic_pointer_cast<MoreViewController>(weakSelf.lock()))
                self->updateSigninTitle();
        });
    updateSigninTitle();
}

void MoreViewController::updateSigninTitle()
{
    signinButton_->setTitle(signedIn() ? kSignOutTitle : kSignInTitle);
}

int MoreViewController::numberOfRowsInSection(TableView&, int)
{
    return kRowCount;
}

std::shared_ptr<TableViewCell> MoreViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                         const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    // A row outside 0 to 4 gets an empty title instead of reading past the array. The text is set
    // either way, because a reused cell still carries its former row's title.
    const bool known = indexPath.row >= 0 && indexPath.row < kRowCount;
    cell->textLabel()->setText(known ? kRowTitles[indexPath.row] : "");
    return cell;
}

void MoreViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    switch (indexPath.row) {
    case kSubscriptionsRow:
        Log::write("Selected Subscriptions");
        tableView.deselectRowAtIndexPath(indexPath, true);
        performSegueWithIdentifier(kSubscriptionsSegue, this);
        break;
    case kFollowingRow:
    case kHistoryRow:
        tableView.deselectRowAtIndexPath(indexPath, true);
        // Both rows share this branch, so the row number picks the segue: 1 opens Following, 2
        // opens History.
        performSegueWithIdentifier(indexPath.row == kFollowingRow ? kFollowingSegue : kHistorySegue, this);
        break;
    case kMyVideosRow:
        Log::write("Selected My Videos"); // leads nowhere; the row stays selected
        break;
    case kSettingsRow:
        Log::write("Selected Settings");
        tableView.deselectRowAtIndexPath(indexPath, true);
        performSegueWithIdentifier(kSettingsSegue, this);
        break;
    default:
        break;
    }
}

void MoreViewController::signinButtonClick(BarButtonItem&)
{
    if (signedIn()) {
        // One confirmation at a time.
        if (auto shown = confirmation_.lock(); shown && shown->isVisible())
            return;
        // "No" is the cancel button with index 0, so "Yes" is index 1, the only index
        // clickedButtonAtIndex acts on.
        auto alert = AlertView::create("Are you sure?", "Are you sure you want to sign out?", this, "No", {"Yes"});
        confirmation_ = alert;
        alert->show();
        return;
    }
    GoogleOAuth* account = oauth();
    if (!account) {
        Log::write("Sign-in is not available: the launch made no account object");
        AlertView::create("Oops!", "Signing in is not available right now.", nullptr, "Ok")->show();
        return;
    }
    account->startAuthFlow();
}

void MoreViewController::clickedButtonAtIndex(AlertView&, int buttonIndex)
{
    // Only the confirmation has a second button ("Yes"); the notice's single "Ok" is 0.
    if (buttonIndex != 1)
        return;
    if (GoogleOAuth* account = oauth())
        account->removeStoredTokens();
    // This notice reports to the same delegate method, but its "Ok" is index 0 and returns at the
    // top, so it cannot sign out again.
    AlertView::create("Signed out", "Signed out successfully!", this, "Ok")->show();
    updateSigninTitle();
}

} // namespace quill
