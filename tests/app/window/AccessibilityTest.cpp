// What assistive technologies see of the window over AT-SPI: every control on screen has a
// name and a role, and pressing a tab through its accessible action switches the screen at
// once. Needs Qt's X11 platform, so the program runs under Xvfb with its own session bus.
#include "app/window/AtspiWalk.h"
#include "app/window/LoopbackCatalogue.h"
#include "support/TestDependency.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Waits (with a deadline) for the application on the accessibility bus, prints the showing
// tree, then presses the "Search" tab and waits for the navigation bar's title to follow.
constexpr const char* kWalker = R"PY(
app = None
for _ in deadline_loop(30):
    app = find_app()
    if app is not None and any(n.getRoleName() == "page tab" for n in nodes(app)):
        break
if app is None:
    print("NO-APP"); sys.exit(1)

for n in nodes(app):
    if showing(n):
        role = n.getRoleName()
        print("NODE", role, "|", n.name)
        if not n.name and role not in ("panel", "filler", "application"):
            print("NAMELESS", role)

def title():
    for n in nodes(app):
        if n.getRoleName() == "tool bar":
            for i in range(n.childCount):
                c = n.getChildAtIndex(i)
                if c.getRoleName() == "label" and showing(c):
                    return c.name
    return None

for n in nodes(app):
    if n.getRoleName() == "page tab" and n.name == "Search":
        action = n.queryAction()
        for i in range(action.nActions):
            if action.getName(i).lower() == "press":
                started = time.time()
                action.doAction(i)
                print("PRESS-MS %.1f" % ((time.time() - started) * 1000))
def search_shown():
    return any(showing(n) and n.getRoleName() == "text" and n.name == "Search videos" for n in nodes(app))

for _ in deadline_loop(10):
    if search_shown():
        break
print("SEARCH-SHOWN", search_shown())
for n in nodes(app):
    if showing(n):
        print("SEARCH-NODE", n.getRoleName(), "|", n.name)
)PY";

// The screens the More tab pushes, on the demo signed in: Subscriptions, a channel without
// videos (its rows, when it has some, are the trending list's), Settings. For each, once its title shows: the showing tree,
// each node as "TAG role | name", and NAMELESS for a node without a name.
constexpr const char* kPushedScreensWalker = R"PY(
# A node may go away while the walk reads it (a screen change): the callers' loops ask again.
def find(pred):
    try:
        for n in nodes(app):
            if showing(n) and pred(n):
                return n
    except Exception:
        pass
    return None

def wait_for(pred, seconds=30):
    for _ in deadline_loop(seconds):
        n = find(pred)
        if n is not None:
            return n
    print("TIMEOUT"); sys.exit(1)

def title():
    bar = find(lambda n: n.getRoleName() == "tool bar")
    if bar is None:
        return None
    try:
        for i in range(bar.childCount):
            c = bar.getChildAtIndex(i)
            if c is not None and c.getRoleName() == "label" and showing(c):
                return c.name
    except Exception:
        pass
    return None

def wait_for_title(text):
    for _ in deadline_loop(30):
        if title() == text:
            return
    print("NO-TITLE", text, "but", title()); sys.exit(1)

def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return
    print("NO-PRESS", node.getRoleName(), node.name); sys.exit(1)

def snapshot():
    try:
        return [(n.getRoleName(), n.name) for n in nodes(app) if showing(n)]
    except Exception:
        return None

# Waits for a screen change (its animation) to end: the showing tree stays the same a while.
def settled():
    last, same = None, 0
    for _ in deadline_loop(10):
        now = snapshot()
        same = same + 1 if now is not None and now == last else 0
        last = now
        if same >= 5:
            return

def dump(tag):
    settled()
    print("TITLE", tag, "|", title())
    for n in nodes(app):
        if showing(n):
            role = n.getRoleName()
            checked = " (checked)" if n.getState().contains(pyatspi.STATE_CHECKED) else ""
            print(tag, role, "|", n.name + checked)
            if not n.name and role not in ("panel", "filler", "application", "scroll bar"):
                print("NAMELESS", tag, role)

def row(pred):
    return wait_for(lambda n: n.getRoleName() == "list item" and pred(n.name))

def back(to):
    press(wait_for(lambda n: n.getRoleName() == "push button" and n.name == "Back"))
    wait_for_title(to)

app = None
for _ in deadline_loop(30):
    app = find_app()
    if app is not None and find(lambda n: n.getRoleName() == "list item" and n.name == "Subscriptions"):
        break
if app is None:
    print("NO-APP"); sys.exit(1)

press(row(lambda name: name == "Subscriptions"))
wait_for_title("Subscriptions")
row(lambda name: "Subscribed on:" in name)
dump("SUBSCRIPTIONS")

press(row(lambda name: name.startswith("Atlas Channel 1,")))
wait_for_title("Atlas Channel 1")
wait_for(lambda n: n.name == "No videos found")
dump("EMPTY-CHANNEL")
back("Subscriptions")
back("More")

press(row(lambda name: name == "Settings"))
wait_for_title("Settings")
dump("SETTINGS")

for tab in ("Most Viewed", "Favourites"):
    press(wait_for(lambda n: n.getRoleName() == "page tab" and n.name == tab))
    wait_for_title(tab)
    row(lambda name: name != "")
    dump(tab.upper().replace(" ", "-"))
)PY";

TEST(Accessibility, ControlsHaveNamesAndTabsCanBePressed)
{
    QUILL_SKIP_OR_FAIL_WITHOUT(quill::test::atspiWalkable()) << "needs Xvfb, dbus-run-session and Debian's python3 with pyatspi";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trending screen loads its list at launch, from loopback (the private
    // XDG_CONFIG_HOME below keeps the user's settings out of it).
    // A new user's backend is Wevidi.
    quill::test::LoopbackCatalogue catalogue(
        "[]", R"({"videos":[{"video_id":"a11y-0","title":"Loopback clip zero","author_displayname":"Tester","length":75,"views":12},
                          {"video_id":"a11y-1","title":"Loopback clip one","author_displayname":"Tester","length":5,"views":3}]})");
    ASSERT_TRUE(catalogue.writeConfig(dir.path().toStdString()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    QString out = quill::test::walkQuill(kWalker, QStringLiteral("--idiom phone"), env);
    ASSERT_FALSE(HasFailure());

    // Every showing control has a name.
    EXPECT_FALSE(out.contains(QStringLiteral("NAMELESS"))) << out.toStdString();
    for (const char* tab : {"Trending", "Search", "Most Viewed", "Favourites", "More"})
        EXPECT_TRUE(out.contains(QStringLiteral("NODE page tab | ") + QLatin1String(tab))) << tab;
    EXPECT_TRUE(out.contains(QStringLiteral("NODE tool bar | Navigation bar")));
    EXPECT_TRUE(out.contains(QStringLiteral("PRESS-MS"))) << out.toStdString();
    // The search screen (which hides its navigation bar) is on screen at once.
    EXPECT_TRUE(out.contains(QStringLiteral("SEARCH-SHOWN True"))) << out.toStdString();
    // The loaded trending list: its rows read their titles first.
    EXPECT_TRUE(out.contains(QStringLiteral("NODE list item | Loopback clip zero"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("NODE list item | Loopback clip one"))) << out.toStdString();
    // The search screen's field has a name.
    EXPECT_TRUE(out.contains(QStringLiteral("SEARCH-NODE text | Search videos"))) << out.toStdString();
}

// The pushed screens read every text they draw, and say where the user is in their title.
TEST(Accessibility, PushedScreensReadTheirTextsAndTitles)
{
    QUILL_SKIP_OR_FAIL_WITHOUT(quill::test::atspiWalkable()) << "needs Xvfb, dbus-run-session and Debian's python3 with pyatspi";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.remove(QStringLiteral("HOME")); // no cache folder: the demo makes no clips
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    QString out = quill::test::walkQuill(kPushedScreensWalker, QStringLiteral("--demo --signed-in --idiom phone --tab 4"), env);
    ASSERT_FALSE(HasFailure());

    EXPECT_FALSE(out.contains(QStringLiteral("NAMELESS"))) << out.toStdString();
    for (const char* line : {"TITLE SUBSCRIPTIONS | Subscriptions", "TITLE EMPTY-CHANNEL | Atlas Channel 1",
                             "TITLE SETTINGS | Settings",
                             // The empty channel's text is read, within its list.
                             "EMPTY-CHANNEL label | No videos found",
                             // The settings' headings and notes.
                             "SETTINGS label | Invidious instances", "SETTINGS label | Backend",
                             "SETTINGS label | Stream preference",
                             "SETTINGS label | Backend and stream preference changes take effect the next time Quill starts.",
                             // The chosen backend's checkmark.
                             "SETTINGS list item | Invidious (checked)", "SETTINGS list item | Wevidi\n"})
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << out.toStdString();
}

} // namespace
