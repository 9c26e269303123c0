// The player over AT-SPI, as a screen reader meets it in the demo: every control named, the
// menus' buttons keeping their names whatever is chosen, and an open menu reachable and
// usable. Needs Qt's X11 platform, so the program runs under Xvfb with its own session bus.
#include "app/window/AtspiWalk.h"
#include "support/TestDependency.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Waits for the player's controls, prints them, then opens the Quality menu, chooses
// "1080p" in it, and opens the Speed menu and chooses "2×" the same way.
constexpr const char* kWalker = R"PY(
def find(app, role, name):
    for n in nodes(app):
        if n.getRoleName() == role and n.name == name and showing(n):
            return n
    return None

def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate"):
            action.doAction(i)
            return True
    print("NO-PRESS", node.getRoleName(), node.name, [action.getName(i) for i in range(action.nActions)])
    return False

app = None
for _ in deadline_loop(100):
    app = find_app()
    if app is not None and find(app, "push button", "Quality") is not None:
        break
if app is None or find(app, "push button", "Quality") is None:
    print("NO-PLAYER"); sys.exit(1)

for n in nodes(app):
    if showing(n):
        role = n.getRoleName()
        print("NODE", role, "|", n.name)
        if not n.name and role not in ("panel", "filler", "application", "frame", "window"):
            print("NAMELESS", role)

def choose(menu, item):
    if not press(find(app, "push button", menu)):
        return
    chosen = None
    for _ in deadline_loop(10):
        chosen = find(app, "menu item", item)
        if chosen is not None:
            break
    if chosen is None:
        print("NO-ITEM", menu, item); return
    for n in nodes(app):
        if n.getRoleName() == "menu item" and showing(n):
            print("ITEM", menu, "|", n.name)
    press(chosen)
    for _ in deadline_loop(10):
        if find(app, "menu item", item) is None:
            break
    print("CLOSED", menu, find(app, "menu item", item) is None)
    print("STILL-NAMED", menu, find(app, "push button", menu) is not None)
    print("SHOWS", menu, find(app, "push button", menu).description)

choose("Quality", "1080p")
choose("Speed", "2\u00d7")
)PY";

TEST(PlayerAccessibility, ControlsAreNamedAndMenusCanBeOpenedAndUsed)
{
    QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QUILL_SKIP_OR_FAIL_WITHOUT(quill::test::atspiWalkable() && !ffmpeg.isEmpty())
        << "needs Xvfb, dbus-run-session, ffmpeg (the demo's clips) and Debian's python3 with pyatspi";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILL_MPV_OPTIONS"), QStringLiteral("ao=null"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QStringLiteral(QUILL_TEST_CACHE_DIR)); // the clips, made once
    // "Cats in the Kitchen" of the demo catalogue, played as soon as the window is up.
    const std::string out =
        quill::test::walkQuill(kWalker, QStringLiteral("--demo --idiom phone --play JHBVyllMyDc"), env, 110000).toStdString();
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(out.find("NAMELESS"), std::string::npos) << out;
    for (const char* control : {"push button | Done", "push button | Quality", "push button | Speed",
                                "push button | Captions", "push button | Mute", "push button | Full Screen",
                                "slider | Volume", "slider | Position", "label | Cats in the Kitchen"})
        EXPECT_NE(out.find(std::string("NODE ") + control), std::string::npos) << control << "\n" << out;
    for (const char* item : {"ITEM Quality | 1080p", "ITEM Quality | 720p", "ITEM Quality | 360p",
                             "ITEM Speed | 0.5\u00d7", "ITEM Speed | 2\u00d7"})
        EXPECT_NE(out.find(item), std::string::npos) << item << "\n" << out;
    for (const char* menu : {"Quality", "Speed"}) {
        EXPECT_NE(out.find(std::string("CLOSED ") + menu + " True"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("STILL-NAMED ") + menu + " True"), std::string::npos) << out;
    }
    // The choice took: each button now shows it (its name stays).
    EXPECT_NE(out.find("SHOWS Quality 1080p"), std::string::npos) << out;
    EXPECT_NE(out.find("SHOWS Speed 2\u00d7"), std::string::npos) << out;
}

} // namespace
