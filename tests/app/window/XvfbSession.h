#pragma once

// Runs a bash script under a private X server and session bus, for the checks that need Qt's X11
// platform (the AT-SPI walks). The server picks its own free display (-displayfd), and such
// sessions take turns (xvfb-run -a races on the display number, and a server that shuts down
// can remove the socket of one just started on its number).

#include <QProcessEnvironment>
#include <QString>

namespace quill::test {

struct XvfbRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Xvfb and dbus-run-session are installed.
bool xvfbAvailable();

// Runs `bash script` with env, DISPLAY set to the private server, inside its own session bus;
// waits at most timeoutMs.
XvfbRun runUnderXvfb(const QString& script, const QProcessEnvironment& env, int timeoutMs);

} // namespace quill::test
