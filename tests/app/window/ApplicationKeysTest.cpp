// The application's keys in the launched window, pressed through the toolkit's keyboard
// path: search, back, reload, close and quit; keys a text field takes stay with it.
#include "support/screens/ScreenFixture.h"

#include "app/MainLayout.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/application/Window.h"
#include "screens/SearchViewController.h"

#include <QEventLoop>
#include <QTimer>

namespace quill::test {
namespace {

// A pushed screen that counts its reloads.
class ReloadCounting : public ViewController {
public:
    void reloadContent() override { ++reloads; }
    int reloads = 0;
};

KeyPress character(char c, bool control = false)
{
    KeyPress key;
    key.key = KeyPress::Character;
    key.character = c;
    key.control = control;
    return key;
}

KeyPress named(KeyPress::Key k, bool alt = false)
{
    KeyPress key;
    key.key = k;
    key.alt = alt;
    return key;
}

class ApplicationKeysTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        server.respond("/api/v1/trending", FakeResponse::ok("[]"));
        launch(Idiom::Phone);
    }
    bool press(const KeyPress& key)
    {
        bool taken = KeyCommands::press(window(), key);
        settle();
        return taken;
    }
    SearchBar& searchBar()
    {
        auto& screen = dynamic_cast<SearchViewController&>(*navigationController(MainLayout::kSearchTab).topViewController());
        screen.view(); // the bar comes with the view
        return screen.searchBar();
    }
};

TEST_F(ApplicationKeysTest, SlashAndControlFOpenSearchWithItsFieldTakingTheKeyboard)
{
    for (const KeyPress& key : {character('/'), character('f', true)}) {
        SCOPED_TRACE(key.control ? "Ctrl+F" : "/");
        pressTab(MainLayout::kMostViewedTab);
        searchBar().resignFirstResponder();
        EXPECT_TRUE(press(key));
        EXPECT_EQ(tabBarController().selectedIndex(), std::size_t(MainLayout::kSearchTab));
        EXPECT_TRUE(searchBar().isFirstResponder());
        EXPECT_EQ(searchBar().text(), "");
    }
    // In the field, "/" and Backspace are typing, not commands.
    press(character('a'));
    press(character('/'));
    EXPECT_EQ(searchBar().text(), "a/");
    press(named(KeyPress::Backspace));
    EXPECT_EQ(searchBar().text(), "a");
    EXPECT_EQ(tabBarController().selectedIndex(), std::size_t(MainLayout::kSearchTab));
}

TEST_F(ApplicationKeysTest, BackKeysPopTheShownStackAndReloadKeysReloadTheShownScreen)
{
    NavigationController& nav = navigationController(MainLayout::kTrendingTab);
    struct Case {
        const char* name;
        KeyPress key;
    };
    const Case backs[] = {
        {"Esc", named(KeyPress::Escape)}, {"Alt+Left", named(KeyPress::Left, true)}, {"Backspace", named(KeyPress::Backspace)}};
    for (const Case& c : backs) {
        SCOPED_TRACE(c.name);
        push(make<ViewController>());
        ASSERT_EQ(nav.viewControllers().size(), 2u);
        EXPECT_TRUE(press(c.key));
        EXPECT_TRUE(runUntil([&] { return nav.viewControllers().size() == 1u; }));
        // At the root there is nowhere to go back to: the key is not taken.
        EXPECT_FALSE(press(c.key));
    }
    EXPECT_FALSE(press(named(KeyPress::Left))); // Left alone is no command

    auto screen = make<ReloadCounting>();
    push(screen);
    EXPECT_TRUE(press(named(KeyPress::F5)));
    EXPECT_TRUE(press(character('r', true)));
    EXPECT_EQ(screen->reloads, 2);
}

TEST_F(ApplicationKeysTest, ControlWClosesTheWindowAndControlQQuits)
{
    // Ctrl+Q ends the running event loop.
    QEventLoop loop;
    QTimer::singleShot(0, [&] { press(character('q', true)); });
    QTimer::singleShot(10000, [&] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 0);

    EXPECT_TRUE(window().isShownOnScreen());
    press(character('w', true));
    EXPECT_FALSE(window().isShownOnScreen());
}

} // namespace
} // namespace quill::test
