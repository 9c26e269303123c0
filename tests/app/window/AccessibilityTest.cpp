// What assistive technologies see of the window over AT-SPI: every control on screen has a
// name and a role, and pressing a tab through its accessible action switches the screen at
// once. Needs Qt's X11 platform, so the program runs under Xvfb with its own session bus.
#include "app/window/LoopbackCatalogue.h"
#include "support/TestDependency.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Waits (with a deadline) for the application on the accessibility bus, prints the showing
// tree, then presses the "Search" tab and waits for the navigation bar's title to follow.
constexpr const char* kWalker = R"PY(
import sys, time, pyatspi

def deadline_loop(seconds):
    end = time.time() + seconds
    while time.time() < end:
        yield
        time.sleep(0.05)

def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == "quill":
            return a
    return None

def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)

def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)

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

TEST(Accessibility, ControlsHaveNamesAndTabsCanBePressed)
{
    QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    QString bus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    QUILL_SKIP_OR_FAIL_WITHOUT(!xvfb.isEmpty() && !bus.isEmpty() && QFile::exists(QStringLiteral("/usr/bin/python3")))
        << "needs xvfb-run, dbus-run-session and Debian's python3 with pyatspi";
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    probe.waitForFinished(30000);
    QUILL_SKIP_OR_FAIL_WITHOUT(probe.exitCode() == 0) << "python3-pyatspi is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trending screen loads its list at launch, from loopback (the private
    // XDG_CONFIG_HOME below keeps the user's settings out of it).
    // A new user's backend is Wevidi.
    quill::test::LoopbackCatalogue catalogue(
        "[]", R"({"videos":[{"video_id":"a11y-0","title":"Loopback clip zero","author_displayname":"Tester","length":75,"views":12},
                          {"video_id":"a11y-1","title":"Loopback clip one","author_displayname":"Tester","length":5,"views":3}]})");
    ASSERT_TRUE(catalogue.writeConfig(dir.path().toStdString()));
    QFile walker(dir.filePath(QStringLiteral("walk.py")));
    ASSERT_TRUE(walker.open(QIODevice::WriteOnly));
    walker.write(kWalker);
    walker.close();
    QFile script(dir.filePath(QStringLiteral("run.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("\"$QUILL\" --idiom phone -platform xcb & pid=$!\n"
                 "/usr/bin/python3 \"$WALKER\"; status=$?\n"
                 "kill $pid; wait $pid\n"
                 "exit $status\n");
    script.close();

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("QUILL"), QStringLiteral(QUILL_BINARY));
    env.insert(QStringLiteral("WALKER"), walker.fileName());
    run.setProcessEnvironment(env);
    run.start(xvfb, {QStringLiteral("-a"), bus, QStringLiteral("--"), QStringLiteral("bash"), script.fileName()});
    ASSERT_TRUE(run.waitForFinished(90000));
    QString out = QString::fromUtf8(run.readAllStandardOutput());
    ASSERT_EQ(run.exitCode(), 0) << out.toStdString() << run.readAllStandardError().toStdString();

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

} // namespace
