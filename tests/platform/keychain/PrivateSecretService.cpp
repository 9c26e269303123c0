/*
 * Gives the test process a D-Bus session bus and a gnome-keyring-daemon of its own, with their
 * data in a temporary folder. The order matters: the bus starts first and its address goes into
 * the environment, the keyring daemon inherits it, and only then is the bus polled until the
 * Secret Service name has an owner. Any step that fails leaves its reason in problem_ and ends the
 * setup.
 */
#include "platform/keychain/PrivateSecretService.h"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quill::test {
namespace {

constexpr const char* kPassword = "quill-test-keyring-password";
constexpr auto kStartLimit = std::chrono::seconds(15);

// Looks through PATH one folder at a time. For "/usr/bin:/bin" the first colon is at 8, so the
// first entry is 0 to 8 and the next starts at 9; finding no further colon marks the last one.
// Empty entries are skipped.
bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find(':', start);
        std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

void stop(pid_t pid)
{
    // A failed fork leaves -1, and kill() with 0 or -1 would signal a whole group of processes
    // instead of one.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // Waits for the exit, so the daemon no longer uses its folder once this returns.
    waitpid(pid, &status, 0);
}

} // namespace

PrivateSecretService::PrivateSecretService() : home_("quill-keyring")
{
    if (!onPath("dbus-daemon") || !onPath("gnome-keyring-daemon")) {
        problem_ = "dbus-daemon or gnome-keyring-daemon is not installed";
        return;
    }
    if (!home_.isValid()) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    std::filesystem::create_directories(home_.filePath("data"));
    std::filesystem::create_directories(home_.filePath("runtime"));
    // Both set problem_ themselves. waitForService() is const and cannot, so its message is set
    // here.
    if (!startBus() || !startKeyring())
        return;
    if (!waitForService())
        problem_ = "gnome-keyring-daemon did not take the Secret Service name in time";
}

PrivateSecretService::~PrivateSecretService()
{
    // The keyring goes now, before its folder; the bus stays until this process ends (its
    // death signal), since the process's own bus connection would end the process with it.
    stop(keyringPid_);
}

// Starts the bus and learns its address through a pipe: the child prints the address to the write
// end, and the parent reads one line.
bool PrivateSecretService::startBus()
{
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = "pipe failed";
        return false;
    }
    busPid_ = fork();
    if (busPid_ == 0) {
        // The setting survives exec. Linux ties it to the thread that forked, so that thread has
        // to live as long as the bus is needed.
        prctl(PR_SET_PDEATHSIG, SIGTERM); // the bus ends with this process
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO); // its notices are not test output
        // The descriptor stays open across exec under the same number, so with fds[1] at 4 the
        // option is --print-address=4.
        std::string printAddress = "--print-address=" + std::to_string(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", printAddress.c_str(),
               static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // With this end still open here, the read below would never see end of file if the child died
    // without printing.
    close(fds[1]);
    std::string line;
    char c;
    // Stops at the newline or at end of file; an empty line then means that no address came.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    if (busPid_ < 0 || line.empty()) {
        problem_ = "dbus-daemon did not start";
        return false;
    }
    busAddress_ = line;
    // Set for the whole process: the keyring daemon forked later inherits it, and code here that
    // looks up the session bus finds this one.
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
    return true;
}

// Starts the daemon and hands it the keyring password on standard input. Success means only that
// it was forked and the password was sent; waitForService() finds out whether it is ready.
bool PrivateSecretService::startKeyring()
{
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = "pipe failed";
        return false;
    }
    std::string data = home_.filePath("data");
    std::string runtime = home_.filePath("runtime");
    keyringPid_ = fork();
    if (keyringPid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // Points the daemon at the temporary folders, so it does not open the user's own keyrings.
        // These changes are made in the child and do not affect the test process.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    std::string password = kPassword;
    bool written = write(fds[1], password.data(), password.size()) == ssize_t(password.size());
    // Closing the pipe marks the end of the password; no newline is sent.
    close(fds[1]);
    if (keyringPid_ < 0 || !written) {
        problem_ = "gnome-keyring-daemon did not start";
        return false;
    }
    return true;
}

// Uses a connection of its own and not the process's shared one, so it can be dropped at the end
// without affecting other users of the bus.
bool PrivateSecretService::waitForService() const
{
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        busAddress_.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool owned = false;
    auto limit = std::chrono::steady_clock::now() + kStartLimit;
    // Asks about every 20 ms for up to 15 seconds. A failed call returns null and counts as not
    // ready yet.
    while (!owned && std::chrono::steady_clock::now() < limit) {
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", "org.freedesktop.secrets"),
                                                      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
                                                      nullptr);
        if (reply) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            g_variant_unref(reply);
            owned = has;
        }
        if (!owned) {
            int status = 0;
            // With WNOHANG this returns 0 while the daemon runs and its pid once it has exited,
            // which ends the wait early.
            if (waitpid(keyringPid_, &status, WNOHANG) == keyringPid_)
                break; // the daemon gave up
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // polling a condition
        }
    }
    g_object_unref(bus);
    return owned;
}

} // namespace quill::test
