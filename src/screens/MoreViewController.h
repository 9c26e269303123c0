#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/table/TableViewController.h"

#include <memory>

namespace quill {

class ApplicationContext;
class BarButtonItem;
class GoogleOAuth;

// The More tab: "Subscriptions" (segue "MoreToSubPush"), "Following" (the channels followed
// without an account, "MoreToFollowingPush"), "History" (the watch history,
// "MoreToHistoryPush"), "My Videos" (nothing yet) and "Settings" ("MoreToSettingsPush"),
// and the left bar button that signs in (the device
// sign-in of the application's GoogleOAuth) or, after a confirmation, out (both stored
// tokens removed). Signed in means the token store holds either token, asked at each press;
// the button's title follows the store: when the view loads and whenever the account object
// writes or removes the stored tokens (a sign-in, a sign-out).
// Main thread only; a sign-in press blocks it for the device code request.
class MoreViewController : public TableViewController, public AlertViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cell";
    static constexpr const char* kSubscriptionsSegue = "MoreToSubPush";
    static constexpr const char* kSettingsSegue = "MoreToSettingsPush";
    static constexpr const char* kFollowingSegue = "MoreToFollowingPush";
    static constexpr const char* kHistorySegue = "MoreToHistoryPush";
    static constexpr const char* kSignInTitle = "Sign In";
    static constexpr const char* kSignOutTitle = "Sign out";
    static constexpr int kSubscriptionsRow = 0;
    static constexpr int kFollowingRow = 1;
    static constexpr int kHistoryRow = 2;
    static constexpr int kMyVideosRow = 3;
    static constexpr int kSettingsRow = 4;

    MoreViewController();
    ~MoreViewController() override;

    void viewDidLoad() override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The left bar button's action.
    void signinButtonClick(BarButtonItem& sender);
    // The sign-out confirmation ("Yes" is 1) and the sign-out notice.
    void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) override;

    BarButtonItem& signinButton() const { return *signinButton_; }

private:
    // The application's account object; nullptr when the launch made none.
    GoogleOAuth* oauth() const;
    bool signedIn() const;
    // "Sign out" when signed in, else "Sign In".
    void updateSigninTitle();

    ApplicationContext* delegate_ = nullptr;
    std::shared_ptr<BarButtonItem> signinButton_;
    std::weak_ptr<AlertView> confirmation_;
    NotificationCenter::Observation tokensObservation_;
};

} // namespace quill
