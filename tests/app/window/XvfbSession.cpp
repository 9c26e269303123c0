#include "XvfbSession.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace quill::test {

namespace {

// $1: dbus-run-session, $2: the script. One session at a time on this machine (a lock file,
// waited for at most 5 minutes, held by this shell only, so nothing the session leaves running
// keeps it): a server shutting down can take a display's socket with it while the next one
// starts on the same number. The display number arrives once the server accepts
// connections; the wait for it has a deadline of 10 s.
constexpr const char* kWrapper = R"SH(
exec 9>"${TMPDIR:-/tmp}/quill-test-xvfb.lock"
flock -w 300 9 || { echo "another Xvfb session held the lock for 5 minutes" >&2; exit 91; }
dfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" 9>&- 2>/dev/null & xpid=$!
for i in $(seq 200); do [ -s "$dfile" ] && break; sleep 0.05; done
if [ ! -s "$dfile" ]; then echo "Xvfb did not start" >&2; kill $xpid 2>/dev/null; rm -f "$dfile"; exit 90; fi
export DISPLAY=:$(head -n1 "$dfile")
"$1" -- bash "$2" 9>&-; status=$?
kill $xpid; wait $xpid 2>/dev/null; rm -f "$dfile"
exit $status
)SH";

} // namespace

bool xvfbAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty();
}

XvfbRun runUnderXvfb(const QString& script, const QProcessEnvironment& env, int timeoutMs)
{
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromUtf8(kWrapper), QStringLiteral("xvfb"),
                                       QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")), script});
    XvfbRun result;
    result.finished = run.waitForFinished(timeoutMs);
    if (!result.finished) {
        run.kill();
        run.waitForFinished(5000);
    }
    result.exitCode = run.exitCode();
    result.out = QString::fromUtf8(run.readAllStandardOutput());
    result.err = QString::fromUtf8(run.readAllStandardError());
    return result;
}

} // namespace quill::test
