#include "screens/SettingsViewController.h"

#include "app/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "screens/AccountScreenFixture.h"
#include "screens/MoreViewController.h"
#include "screens/SettingsInput.h"

namespace quill::test {
namespace {

class SettingsScreenTest : public AccountScreenFixture {
protected:
    SettingsViewController* open()
    {
        useAccount();
        launch();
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
        bool typed = field.clearText() && (text.empty() || field.typeText(text));
        settle();
        return typed && tap(save);
    }
    static std::optional<JsonValue> stored(const char* key)
    {
        return UserDefaults::standardUserDefaults().objectForKey(key);
    }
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
    EXPECT_EQ(s->endpointField().text(), server.url("/api/v1"));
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

TEST_F(SettingsScreenTest, StoresAValidAddressAsTextAndRefusesAnythingElse)
{
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    const std::optional<JsonValue> before = stored(AppDelegate::kApiEndpointKey);
    for (const char* bad : {"invidious.example/api/v1", "ftp://invidious.example/api/v1", "https://", "https:///api/v1",
                            "https://exa mple.org/api/v1", "https://user:pw@invidious.example/api/v1",
                            "http://invidious.example:99999/api/v1", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(enter(s->endpointField(), s->saveEndpointButton(), bad));
        EXPECT_EQ(s->statusLabel().text(), SettingsViewController::kBadEndpointText);
        EXPECT_EQ(stored(AppDelegate::kApiEndpointKey), before);
    }
    ASSERT_TRUE(enter(s->endpointField(), s->saveEndpointButton(), " HTTPS://invidious.example:8443/api/v1/ "));
    auto after = stored(AppDelegate::kApiEndpointKey);
    ASSERT_TRUE(after && after->is_string());
    EXPECT_EQ(after->get_string(), "HTTPS://invidious.example:8443/api/v1");
    EXPECT_EQ(s->statusLabel().text(), std::string("Catalogue address saved. ") + SettingsViewController::kNextStartText);
    // The running application keeps what it started with.
    EXPECT_EQ(AppDelegate::shared()->apiEndpoint(), server.url("/api/v1"));

    // The Return key saves too.
    ASSERT_TRUE(s->endpointField().clearText() && s->endpointField().typeText("http://[::1]:3000"));
    ASSERT_TRUE(s->endpointField().pressReturn());
    settle();
    EXPECT_EQ(stored(AppDelegate::kApiEndpointKey), std::optional<JsonValue>("http://[::1]:3000"));
}

TEST_F(SettingsScreenTest, StoresTheBackendAsANumberAndTheStreamPreferenceAsAnInteger)
{
    SettingsViewController* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(tapRow(s->backendTable(), SettingsViewController::kWevidiRow));
    auto backend = stored(AppDelegate::kBackendKey);
    ASSERT_TRUE(backend && backend->is_int64());
    EXPECT_EQ(backend->as_int64(), 1);
    EXPECT_EQ(shown(*s, 0), "Invidious");
    EXPECT_EQ(shown(*s, 1), "Wevidi *");
    ASSERT_TRUE(tapRow(s->backendTable(), SettingsViewController::kInvidiousRow));
    backend = stored(AppDelegate::kBackendKey);
    ASSERT_TRUE(backend && backend->is_int64());
    EXPECT_EQ(backend->as_int64(), 0);
    EXPECT_EQ(shown(*s, 0), "Invidious *");

    struct Bad {
        const char* text;
        const char* message;
    };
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
    EXPECT_EQ(s->statusLabel().text(), std::string("Stream preference saved. ") + SettingsViewController::kNextStartText);
}

TEST(SettingsInput, AcceptsHttpAddressesAndWholeNumbersOnly)
{
    EXPECT_EQ(SettingsInput::apiEndpoint("https://inv.example/api/v1"), "https://inv.example/api/v1");
    EXPECT_EQ(SettingsInput::apiEndpoint("http://127.0.0.1:3000/api/v1//"), "http://127.0.0.1:3000/api/v1");
    EXPECT_EQ(SettingsInput::apiEndpoint("https://inv.example/"), "https://inv.example");
    for (const char* bad : {"https://inv.example:/x", "https://:80/x", "https://[::1/x", "https://inv.example/a\tb",
                            "https//inv.example", "inv.example"})
        EXPECT_FALSE(SettingsInput::apiEndpoint(bad)) << bad;
    EXPECT_EQ(SettingsInput::defRes("+3"), 3);
    EXPECT_EQ(SettingsInput::defRes("-2147483648"), INT32_MIN);
    EXPECT_FALSE(SettingsInput::defRes("2147483648"));
    EXPECT_FALSE(SettingsInput::defRes("1 2"));
}

} // namespace
} // namespace quill::test
