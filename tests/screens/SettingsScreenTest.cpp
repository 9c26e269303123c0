/*
 * Drives the settings screen through its own controls, against a fake server, and reads the
 * outcome back from the widgets, the stored user defaults, the running application and the
 * requests the server counted. In the screen tests, open() launches the application and walks to
 * the screen, enter() and tap() act on it, and stored() and shown() report what resulted. They
 * build on the start state the fixture gives, one instance (the fake server) and a stream
 * preference of 1, and later steps depend on what earlier ones stored. The last test calls the
 * SettingsInput parsers directly, with no screen.
 */
#include "screens/SettingsViewController.h"

#include "app/AppDelegate.h"
#include "catalogue/InvidiousAPI.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/controls/TextField.h"
#include "screens/AccountScreenFixture.h"
#include "screens/MoreViewController.h"
#include "screens/SettingsInput.h"
#include "settings/InstanceSettings.h"
#include "settings/Settings.h"
#include "support/RefusingPort.h"

#include <gmock/gmock.h>

namespace quill::test {
namespace {

class SettingsScreenTest : public AccountScreenFixture {
protected:
    // Gives null when a step on the way fails, so a test must assert the pointer before using it.
    SettingsViewController* open()
    {
        useAccount();
        launch();
        // A fatal assertion inside a helper leaves only that helper, so the failure flag is asked
        // here to stop open() as well.
        if (HasFatalFailure() || !pressTab(MainLayout::kMoreTab))
            return nullptr;
        auto* more = rootScreen<MoreViewController>(MainLayout::kMoreTab);
        if (!more || !tapRow(*more->tableView(), MoreViewController::kSettingsRow))
            return nullptr;
        return moreTop<SettingsViewController>();
    }
    // Replaces the field's text as the user would, then presses the button.
    bool enter(TextField& field, Button& save, const std::string& text)
    {
        // An empty text is cleared but not typed, which stands for a field left blank. If typing
        // fails, the button is not pressed and the caller gets false.
        bool typed = field.clearText() && (text.empty() || field.typeText(text));
        settle();
        return typed && tap(save);
    }
    // A key that was never written reads as std::nullopt, which the tests use to tell "not stored"
    // from any stored value.
    static std::optional<JsonValue> stored(const char* key)
    {
        return UserDefaults::standardUserDefaults().objectForKey(key);
    }
    // Joins title and checkmark into one string, so a single comparison covers both: "Wevidi *" is
    // the chosen row, "Wevidi" one not chosen. The row must exist.
    static std::string shown(SettingsViewController& s, int row)
    {
        auto cell = s.backendTable().cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0));
        return cell->textLabel()->text()
            + (cell->accessoryType() == TableViewCellAccessoryType::Checkmark ? " *" : "");
    }
};

TEST_F(SettingsScreenTest, ShowsTheStoredValuesTheNextStartNoteAndTheFile)
{
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->instances(), std::vector<std::string>{server.url("/api/v1")});
    EXPECT_EQ(s->instancesTable().cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0))->textLabel()->text(),
              server.url("/api/v1"));
    EXPECT_EQ(s->defResField().text(), "1");
    EXPECT_EQ(shown(*s, 0), "Invidious *");
    EXPECT_EQ(shown(*s, 1), "Wevidi");
    EXPECT_EQ(s->fileLabel().text(), "Settings file: " + UserDefaults::standardUserDefaults().path().string());
    bool noted = false;
    forEachView(*s->view(), [&](View& v) {
        if (auto* label = dynamic_cast<Label*>(&v); label && label->text() == SettingsViewController::kNextStartText)
            noted = true;
        // Every control has a name.
        if (dynamic_cast<Button*>(&v) || dynamic_cast<TextField*>(&v) || dynamic_cast<TableView*>(&v)) {
            EXPECT_FALSE(v.accessibilityLabel().empty());
        }
    });
    EXPECT_TRUE(noted);
}

TEST_F(SettingsScreenTest, AddsAValidAddressAsTextAndRefusesAnythingElse)
{
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    // Read once after the launch, then compared after the refusals and after the successful add:
    // neither may change the first instance.
    const std::optional<JsonValue> before = stored(AppDelegate::kApiEndpointKey);
    // In order: no scheme, a scheme other than http(s), no host twice, a space in the host,
    // credentials, a port above 65535, a script, and nothing at all.
    for (const char* bad : {"invidious.example/api/v1", "ftp://invidious.example/api/v1", "https://", "https:///api/v1",
                            "https://exa mple.org/api/v1", "https://user:pw@invidious.example/api/v1",
                            "http://invidious.example:99999/api/v1", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(enter(s->endpointField(), s->addInstanceButton(), bad));
        EXPECT_EQ(s->statusLabel().text(), SettingsViewController::kBadEndpointText);
        EXPECT_EQ(stored(AppDelegate::kApiEndpointKey), before);
        EXPECT_EQ(stored(InstanceSettings::kApiEndpointsKey), std::nullopt);
    }
    // Outer spaces and the closing slash go, but the case of the scheme stays, so the stored text
    // ends in "/api/v1" and still begins with "HTTPS".
    ASSERT_TRUE(enter(s->endpointField(), s->addInstanceButton(), " HTTPS://invidious.example:8443/api/v1/ "));
    const std::vector<std::string> added{server.url("/api/v1"), "HTTPS://invidious.example:8443/api/v1"};
    // With two instances the list key holds the whole list in order, the first one included,
    // beside the single-address key.
    EXPECT_EQ(stored(InstanceSettings::kApiEndpointsKey), JsonValue(JsonArray(added.begin(), added.end())));
    EXPECT_EQ(stored(AppDelegate::kApiEndpointKey), before); // still the first
    EXPECT_EQ(s->statusLabel().text(), SettingsViewController::kInstancesSavedText);
    EXPECT_EQ(s->endpointField().text(), "");
    // The running application uses the new list at once.
    EXPECT_EQ(AppDelegate::shared()->apiEndpoints(), added);
    EXPECT_EQ(Settings::current()->instances(), added);

    // The Return key adds too; an address already listed is refused.
    ASSERT_TRUE(s->endpointField().clearText() && s->endpointField().typeText("http://[::1]:3000"));
    ASSERT_TRUE(s->endpointField().pressReturn());
    settle();
    EXPECT_EQ(s->instances().back(), "http://[::1]:3000");
    // The duplicate is found after the closing slash is dropped, so this equals the entry above
    // and the list stays at three.
    ASSERT_TRUE(enter(s->endpointField(), s->addInstanceButton(), "http://[::1]:3000/"));
    EXPECT_EQ(s->statusLabel().text(), SettingsViewController::kDuplicateText);
    EXPECT_EQ(s->instances().size(), 3u);
}

TEST_F(SettingsScreenTest, StoresTheBackendAsANumberAndTheStreamPreferenceAsAnInteger)
{
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    // A tap on a row stores the choice at once, with no save button. The type is asserted before
    // as_int64() reads the number.
    ASSERT_TRUE(tapRow(s->backendTable(), SettingsViewController::kWevidiRow));
    auto backend = stored(AppDelegate::kBackendKey);
    ASSERT_TRUE(backend && backend->is_int64());
    EXPECT_EQ(backend->as_int64(), 1);
    EXPECT_EQ(shown(*s, 0), "Invidious");
    EXPECT_EQ(shown(*s, 1), "Wevidi *");
    // Going back writes an explicit 0 rather than removing the key.
    ASSERT_TRUE(tapRow(s->backendTable(), SettingsViewController::kInvidiousRow));
    backend = stored(AppDelegate::kBackendKey);
    ASSERT_TRUE(backend && backend->is_int64());
    EXPECT_EQ(backend->as_int64(), 0);
    EXPECT_EQ(shown(*s, 0), "Invidious *");

    struct Bad {
        const char* text;
        const char* message;
    };
    // Two messages are told apart: text that is no whole number, and a whole number outside 32
    // bits. -2147483649 is one below the minimum, and its leading space is no reason for the other
    // message. The last value exceeds 64 bits too and must still count as too large.
    for (const Bad& bad : {Bad{"two", SettingsViewController::kBadDefResText},
                           Bad{"1.5", SettingsViewController::kBadDefResText},
                           Bad{"", SettingsViewController::kBadDefResText},
                           Bad{"2x", SettingsViewController::kBadDefResText},
                           Bad{"+-2", SettingsViewController::kBadDefResText},
                           Bad{"0x10", SettingsViewController::kBadDefResText},
                           Bad{"99999999999", SettingsViewController::kTooLargeDefResText},
                           Bad{" -2147483649", SettingsViewController::kTooLargeDefResText},
                           Bad{"99999999999999999999999", SettingsViewController::kTooLargeDefResText}}) {
        SCOPED_TRACE(bad.text);
        ASSERT_TRUE(enter(s->defResField(), s->saveDefResButton(), bad.text));
        EXPECT_EQ(s->statusLabel().text(), bad.message);
        EXPECT_EQ(stored(AppDelegate::kDefResKey), std::optional<JsonValue>(std::int64_t(1)));
    }
    ASSERT_TRUE(enter(s->defResField(), s->saveDefResButton(), " 2 "));
    auto defRes = stored(AppDelegate::kDefResKey);
    ASSERT_TRUE(defRes && defRes->is_int64());
    EXPECT_EQ(defRes->as_int64(), 2);
    ASSERT_TRUE(enter(s->defResField(), s->saveDefResButton(), "-1"));
    EXPECT_EQ(stored(AppDelegate::kDefResKey), std::optional<JsonValue>(std::int64_t(-1)));
    // Unlike the instance list, which the running application takes up at once, this value comes
    // with the note about the next start.
    EXPECT_EQ(s->statusLabel().text(), std::string("Stream preference saved. ") + SettingsViewController::kNextStartText);
}

TEST_F(SettingsScreenTest, OrdersAndRemovesInstancesAndTheNextRequestUsesTheNewList)
{
    // A second server, so that the request counts show which instance was asked.
    FakeServer other;
    other.respond("/api/v1/trending", FakeResponse::ok("[]"));
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    const std::string first = server.url("/api/v1");
    const std::string second = other.url("/api/v1");
    ASSERT_TRUE(enter(s->endpointField(), s->addInstanceButton(), second));

    // Nothing selected: the row buttons only say so.
    ASSERT_TRUE(tap(s->moveUpButton()));
    EXPECT_EQ(s->statusLabel().text(), SettingsViewController::kNoSelectionText);

    // The added instance is at the end, row 1. Moving it up makes it first, and the stored single
    // address and the application's endpoint must follow the first place.
    ASSERT_TRUE(tapRow(s->instancesTable(), 1));
    ASSERT_TRUE(tap(s->moveUpButton()));
    EXPECT_EQ(s->instances(), (std::vector<std::string>{second, first}));
    EXPECT_EQ(stored(AppDelegate::kApiEndpointKey), JsonValue(second));
    EXPECT_EQ(AppDelegate::shared()->apiEndpoint(), second);
    // The moved row stays selected; at the top it moves no further.
    ASSERT_TRUE(tap(s->moveUpButton()));
    EXPECT_EQ(s->instances(), (std::vector<std::string>{second, first}));

    // The next catalogue request asks the new first instance, without a restart.
    const std::size_t before = server.requestCount("/api/v1/trending");
    ASSERT_TRUE(InvidiousAPI::getTrending());
    EXPECT_EQ(other.requestCount("/api/v1/trending"), 1u);
    EXPECT_EQ(server.requestCount("/api/v1/trending"), before);

    // No new tap on a row: the selection goes with the instance from row 0 back to row 1, so the
    // removal below takes that one.
    ASSERT_TRUE(tap(s->moveDownButton()));
    EXPECT_EQ(s->instances(), (std::vector<std::string>{first, second}));
    ASSERT_TRUE(tap(s->removeInstanceButton())); // the moved row: the other instance
    EXPECT_EQ(s->instances(), std::vector<std::string>{first});
    // Down to one instance, the list key is removed instead of holding a list of one; the
    // single-address key carries it.
    EXPECT_EQ(stored(InstanceSettings::kApiEndpointsKey), std::nullopt);
    EXPECT_EQ(stored(AppDelegate::kApiEndpointKey), JsonValue(first));

    // A row is selected first, so the refusal comes from the last-instance rule and not from a
    // missing selection.
    ASSERT_TRUE(tapRow(s->instancesTable(), 0));
    ASSERT_TRUE(tap(s->removeInstanceButton()));
    EXPECT_EQ(s->statusLabel().text(), SettingsViewController::kLastInstanceText);
    EXPECT_EQ(s->instances(), std::vector<std::string>{first});
}

TEST_F(SettingsScreenTest, CheckShowsEachInstancesAnswerInItsRow)
{
    server.respond("/api/v1/stats", FakeResponse::ok(R"({"software":{"name":"invidious","version":"2.20250517.0"}})"));
    RefusingPort dead;
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(enter(s->endpointField(), s->addInstanceButton(), dead.url("/api/v1")));

    ASSERT_TRUE(tap(s->checkButton()));

    const std::string good = server.url("/api/v1");
    // Waits until both rows have an answer, looking only at how each begins; the exact wording is
    // checked afterwards.
    ASSERT_TRUE(runUntil([&] {
        return s->healthText(good).starts_with("reachable") && s->healthText(dead.url("/api/v1")).starts_with("not");
    }));
    // The elapsed time varies, so it is matched as digits. MatchesRegex must match the whole text,
    // and the dots are escaped to stand for themselves.
    EXPECT_THAT(s->healthText(good), ::testing::MatchesRegex("reachable, [0-9]+ ms, version 2\\.20250517\\.0"));
    EXPECT_THAT(s->healthText(dead.url("/api/v1")),
                ::testing::MatchesRegex("not reachable \\(no connection\\), [0-9]+ ms"));
    // Row 1 is the refusing address, added second; this ties healthText() to what the table
    // displays.
    auto cell = s->instancesTable().cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->detailTextLabel()->text(), s->healthText(dead.url("/api/v1")));
    // One in the whole test: opening the screen and adding an instance send no check to this
    // server.
    EXPECT_EQ(server.requestCount("/api/v1/stats"), 1u);
}

TEST(SettingsInput, AcceptsHttpAddressesAndWholeNumbersOnly)
{
    EXPECT_EQ(SettingsInput::apiEndpoint("https://inv.example/api/v1"), "https://inv.example/api/v1");
    // Closing slashes are all dropped, not just one.
    EXPECT_EQ(SettingsInput::apiEndpoint("http://127.0.0.1:3000/api/v1//"), "http://127.0.0.1:3000/api/v1");
    EXPECT_EQ(SettingsInput::apiEndpoint("https://inv.example/"), "https://inv.example");
    // In order: an empty port, a port without a host, an unclosed bracket, a tab in the path, a
    // scheme without its colon, and no scheme.
    for (const char* bad : {"https://inv.example:/x", "https://:80/x", "https://[::1/x", "https://inv.example/a\tb",
                            "https//inv.example", "inv.example"})
        EXPECT_FALSE(SettingsInput::apiEndpoint(bad)) << bad;
    EXPECT_EQ(SettingsInput::defRes("+3"), 3);
    // The lower limit itself is accepted, while 2147483648 below is one past the upper limit.
    EXPECT_EQ(SettingsInput::defRes("-2147483648"), INT32_MIN);
    EXPECT_FALSE(SettingsInput::defRes("2147483648"));
    // A space between digits is refused, though spaces around a number are not.
    EXPECT_FALSE(SettingsInput::defRes("1 2"));
}

} // namespace
} // namespace quill::test
