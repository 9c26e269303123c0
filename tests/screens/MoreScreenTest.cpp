/*
 * Drives the More tab of the launched application against a fake Google server: its rows, signing
 * in with a device code, signing out, and a launch with only a refresh token stored. A press on
 * the sign-in button or in an alert leads to the next alert, which the tests read back as one
 * string, and the token store and the button's title are checked along the way. The account, the
 * server's behaviour and stored tokens have to be set up before the step that uses them, for a
 * stored token even before the launch.
 */
#include "screens/MoreViewController.h"

#include "account/GoogleOAuth.h"
#include "platform/ui/alerts/AlertSheetPresenter.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/AccountScreenFixture.h"
#include "screens/SettingsViewController.h"
#include "screens/SubscriberTableViewController.h"

namespace quill::test {
namespace {

// Alerts are compared as title, message and buttons joined by " | ", with the buttons separated by
// commas. The whole text has to match, so a changed word or button order in the application needs
// the same change here.
constexpr const char* kPrompt = "Google OAuth Authenication | Enter this code WXYZ-QRST to https://www.google.com/device | Cancel, Done!";
// Contains the same code as the first prompt, so a match also shows that no new code was issued.
constexpr const char* kPromptAgain = "Google OAuth Authenication | Enter this code WXYZ-QRST to https://www.google.com/device\n"
                                     "This code has not been approved yet. | Cancel, Done!";
constexpr const char* kConfirmation = "Are you sure? | Are you sure you want to sign out? | No, Yes";

class MoreScreenTest : public AccountScreenFixture {
protected:
    // Null if the launch or the tab press failed; callers assert on it. Whatever the launch reads
    // has to be set up before this call.
    MoreViewController* openMore()
    {
        launch();
        if (HasFatalFailure() || !pressTab(MainLayout::kMoreTab))
            return nullptr;
        return rootScreen<MoreViewController>(MainLayout::kMoreTab);
    }
    bool pressSignIn(MoreViewController& more)
    {
        // The result of the press is kept while settle() lets its consequences arrive, so the
        // alert it raises can be read as soon as this returns.
        bool pressed = more.signinButton().press();
        settle();
        return pressed;
    }
    // Presses an alert button and waits for the next alert: the answer to "Done!" is taken on
    // the main queue.
    bool pressAndWaitForAlert(const std::string& button)
    {
        // A button that cannot be pressed ends this at once with false, without waiting. The wait
        // takes any visible alert as the next one, so it relies on the press having dismissed the
        // old alert.
        return pressAlertButton(button) && runUntil([] { return !visibleAlerts().empty(); });
    }
    bool hasToken(const char* item) { return tokens.stringForKey(item).has_value(); }
};

// The three taps cover a row that only logs and two that push a screen. My Videos keeps its
// selection because nothing is pushed, while coming back from Subscriptions clears it.
TEST_F(MoreScreenTest, RowsLeadToSubscriptionsAndSettingsAndMyVideosNowhere)
{
    useAccount();
    MoreViewController* more = openMore();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(), "More");
    EXPECT_EQ(more->navigationItem().leftBarButtonItem()->title(), "Sign In");
    TableView& table = *more->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 5);
    std::vector<std::string> texts;
    for (int row = 0; row < 5; ++row)
        texts.push_back(table.cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0))->textLabel()->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Subscriptions", "Following", "History", "My Videos", "Settings"}));

    ASSERT_TRUE(tapRow(table, MoreViewController::kMyVideosRow));
    EXPECT_TRUE(log.contains("Selected My Videos"));
    EXPECT_EQ(moreTop<MoreViewController>(), more);
    EXPECT_EQ(table.indexPathForSelectedRow(), IndexPath::indexPathForRow(MoreViewController::kMyVideosRow, 0)); // stays selected

    ASSERT_TRUE(tapRow(table, MoreViewController::kSettingsRow));
    EXPECT_TRUE(log.contains("Selected Settings"));
    ASSERT_NE(moreTop<SettingsViewController>(), nullptr);
    ASSERT_TRUE(pressBack());

    ASSERT_TRUE(tapRow(table, MoreViewController::kSubscriptionsRow));
    EXPECT_TRUE(log.contains("Selected Subscriptions"));
    auto* subscriptions = moreTop<SubscriberTableViewController>();
    ASSERT_NE(subscriptions, nullptr);
    // Being signed out must not cost a request or raise an alert: the list stays empty and the
    // server is never asked for subscriptions.
    EXPECT_EQ(subscriptions->tableView()->numberOfRowsInSection(0), 0); // signed out: empty, quiet
    EXPECT_EQ(server.requestCount("/youtube/v3/subscriptions"), 0u);
    ASSERT_TRUE(pressBack());
    EXPECT_FALSE(table.indexPathForSelectedRow());
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(MoreScreenTest, SignInWithTheDeviceCodeThenSignOut)
{
    useAccount();
    // With no interval between polls, the two presses of "Done!" can follow each other without a
    // wait.
    google.setPollingInterval(0);
    MoreViewController* more = openMore();
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(pressSignIn(*more));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kPrompt});
    EXPECT_EQ(google.server.requestCount("/device/code"), 1u);

    // "Done!" before the approval on the other device: the same code again, not a failure.
    ASSERT_TRUE(pressAndWaitForAlert("Done!"));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kPromptAgain});
    EXPECT_EQ(more->signinButton().title(), "Sign In");

    // From here on the fake server grants the tokens. The alert still showing belongs to the same
    // code, so the next "Done!" completes the sign-in begun above.
    google.approve();
    ASSERT_TRUE(pressAndWaitForAlert("Done!"));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Google OAuth Authentication | Authentication Success! | Ok"});
    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_EQ(tokens.stringForKey(GoogleOAuth::kAccessTokenItem), std::string(FakeGoogle::kAccessToken));
    EXPECT_EQ(tokens.stringForKey(GoogleOAuth::kRefreshTokenItem), std::string(FakeGoogle::kRefreshToken));
    // Still one: asking again after the early "Done!" reused the code and did not fetch another.
    EXPECT_EQ(google.server.requestCount("/device/code"), 1u);

    // The title follows the store at once; "No" to the confirmation keeps everything.
    EXPECT_EQ(more->signinButton().title(), "Sign out");
    ASSERT_TRUE(pressSignIn(*more));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kConfirmation});
    ASSERT_TRUE(pressAlertButton("No"));
    EXPECT_TRUE(alertTexts().empty());
    EXPECT_TRUE(hasToken(GoogleOAuth::kAccessTokenItem) && hasToken(GoogleOAuth::kRefreshTokenItem));

    ASSERT_TRUE(pressSignIn(*more));
    // Signing out removes both tokens. A refresh token left behind would still count as signed in
    // and keep the title at "Sign out".
    ASSERT_TRUE(pressAlertButton("Yes"));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Signed out | Signed out successfully! | Ok"});
    EXPECT_FALSE(hasToken(GoogleOAuth::kAccessTokenItem));
    EXPECT_FALSE(hasToken(GoogleOAuth::kRefreshTokenItem));
    EXPECT_EQ(more->signinButton().title(), "Sign In");
    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_TRUE(alertTexts().empty());
    // One request for each "Done!", the early one and the approved one; signing out adds none.
    EXPECT_EQ(google.server.requestCount("/token"), 2u);

    // Signed out again: the next press asks for a new code.
    ASSERT_TRUE(pressSignIn(*more));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kPrompt});
    EXPECT_EQ(google.server.requestCount("/device/code"), 2u);
}

TEST_F(MoreScreenTest, CancelOrARefusedSignInStoresNothing)
{
    useAccount();
    MoreViewController* more = openMore();
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(pressSignIn(*more));
    ASSERT_TRUE(pressAlertButton("Cancel"));
    EXPECT_TRUE(alertTexts().empty());
    // Cancelling drops the prompt without asking for a token, so the sign-in below starts afresh.
    EXPECT_EQ(google.server.requestCount("/token"), 0u);

    // A refusal is final, unlike an approval still pending: "Done!" leads to the failure alert and
    // not back to the prompt with its code.
    google.denyWith(403, "access_denied");
    ASSERT_TRUE(pressSignIn(*more));
    ASSERT_TRUE(pressAndWaitForAlert("Done!"));
    EXPECT_EQ(alertTexts(),
              std::vector<std::string>{"Google OAuth Authentication | Authentication Failure, please try again later. | Ok"});
    ASSERT_TRUE(pressAlertButton("Ok"));
    EXPECT_FALSE(hasToken(GoogleOAuth::kAccessTokenItem) || hasToken(GoogleOAuth::kRefreshTokenItem));
    EXPECT_EQ(more->signinButton().title(), "Sign In");
}

TEST_F(MoreScreenTest, AStoredRefreshTokenAloneCountsAsSignedIn)
{
    useAccount();
    google.acceptRefreshToken(""); // the renewal at launch fails: only the refresh token stays
    // Stored before the launch because the renewal runs during it. openMore() is not used here, as
    // the alert from the failed renewal has to be examined before the tab is changed.
    tokens.setString(std::string(FakeGoogle::kRefreshToken), GoogleOAuth::kRefreshTokenItem);
    launch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Oops! | Failed to renew OAuth token, please login again! | Ok"});
    // Raised before the window was shown, it is on the window, not only in the log.
    View* sheet = AlertSheetPresenter::sheetFor(*visibleAlerts().front());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->window(), &window());
    ASSERT_TRUE(pressAlertButton("Ok"));
    // Fatal, since the rest proves something only without an access token: the title and the
    // confirmation must then come from the refresh token alone.
    ASSERT_FALSE(hasToken(GoogleOAuth::kAccessTokenItem));
    ASSERT_TRUE(pressTab(MainLayout::kMoreTab));
    auto* more = rootScreen<MoreViewController>(MainLayout::kMoreTab);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->signinButton().title(), "Sign out");
    // The press leads to the sign-out question and not to a device code, so the button's action
    // agrees with its title.
    ASSERT_TRUE(pressSignIn(*more));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{kConfirmation});
}

} // namespace
} // namespace quill::test
