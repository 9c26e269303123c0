#pragma once

#include "platform/foundation/files/TemporaryDirectory.h"

#include <string>
#include <sys/types.h>

namespace quill::test {

// A Secret Service of the process's own: a private D-Bus session bus (dbus-daemon) and
// gnome-keyring-daemon on it, its login keyring unlocked with a test password and kept in a
// temporary folder. The process's session bus address points at it from construction on, so
// no test ever touches the user's keyring. The keyring daemon is stopped on destruction; the
// bus ends with the process.
// Construct it before the first Secret Service call of the process.
class PrivateSecretService {
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool available() const { return problem_.empty(); }
    // Why it is not available.
    const std::string& problem() const { return problem_; }

private:
    bool startBus();
    bool startKeyring();
    bool waitForService() const;

    TemporaryDirectory home_;
    std::string busAddress_;
    pid_t busPid_ = -1;
    pid_t keyringPid_ = -1;
    std::string problem_;
};

} // namespace quill::test
