/*
 * Runs the quill binary and a Python walker side by side in one Xvfb session and hands back what
 * the walker printed. walkQuill joins the shared helpers and the caller's walker into one Python
 * file, then writes a shell script that starts both programs and finds them through environment
 * variables. The walker's exit status becomes the script's, so a walker that gives up with
 * sys.exit(1) also fails the calling test.
 */
#include "app/window/AtspiWalk.h"

#include "app/window/XvfbSession.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quill::test {

// deadline_loop yields before it sleeps, so a condition is tried at once and then about every 50
// ms. Running out of time just ends the loop: the walker has to check afterwards whether it got
// what it waited for.
const char* const kAtspiWalkHelpers = R"PY(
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
)PY";

bool atspiWalkable()
{
    if (!xvfbAvailable() || !QFile::exists(QStringLiteral("/usr/bin/python3")))
        return false;
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
    probe.waitForFinished(30000);
    return probe.exitCode() == 0;
}

QString walkQuill(const char* walkerSource, const QString& quillArguments, QProcessEnvironment env, int timeoutMs)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QFile walker(dir.filePath(QStringLiteral("walk.py")));
    EXPECT_TRUE(walker.open(QIODevice::WriteOnly));
    walker.write(kAtspiWalkHelpers);
    walker.write(walkerSource);
    // Closing flushes the buffered text, which the separate Python process could otherwise miss.
    walker.close();
    QFile script(dir.filePath(QStringLiteral("run.sh")));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // Quill's standard output is sent to standard error, which leaves the walker's lines alone in
    // run.out. The walker's status is saved before kill and wait, as each of them overwrites $?.
    script.write(("\"$QUILL\" " + quillArguments.toStdString() + " -platform xcb >&2 & pid=$!\n"
                  "/usr/bin/python3 \"$WALKER\"; status=$?\n"
                  "kill $pid; wait $pid\n"
                  "exit $status\n").c_str());
    script.close();

    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Qt otherwise turns its accessibility bridge on only when the desktop reports assistive
    // technology in use.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILL"), QStringLiteral(QUILL_BINARY));
    env.insert(QStringLiteral("WALKER"), walker.fileName());
    const XvfbRun run = runUnderXvfb(script.fileName(), env, timeoutMs);
    EXPECT_TRUE(run.finished) << "the walk did not end within " << timeoutMs << " ms";
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    return run.out;
}

} // namespace quill::test
