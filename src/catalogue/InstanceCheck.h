#pragma once

#include "platform/foundation/Json.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// How one Invidious instance answered its statistics ("<API base>/stats").
struct InstanceHealth {
    std::string base;
    bool reachable = false;                  // answered 200 with a JSON object
    std::chrono::milliseconds answerTime{0}; // from the request to the answer or the failure
    std::optional<std::string> version;      // "software" / "version" of the answer, as reported
    std::string problem;                     // why it is not reachable ("" when it is)
};

// The health check of the instance lists: asks each instance's statistics through the
// transport. Class functions only.
class InstanceCheck {
public:
    InstanceCheck() = delete;

    static constexpr const char* kStatsQuery = "stats";
    static constexpr double kTimeoutSeconds = 10;

    // One instance; blocks the calling thread (a worker's job, never the main thread's) for
    // up to timeoutSeconds.
    static InstanceHealth check(const std::string& base, double timeoutSeconds = kTimeoutSeconds);
    // Checks every base at once on the background queue and returns at once; each result
    // comes to onResult(index in bases, health) on the main queue as it arrives.
    static void checkAll(const std::vector<std::string>& bases, double timeoutSeconds,
                         std::function<void(std::size_t, InstanceHealth)> onResult);

    // The text under "software" / "version" of a statistics answer, when it is a string.
    static std::optional<std::string> versionIn(const JsonValue& stats);
    // "123 ms"; and the row the command line and the Settings screen show for a result:
    // "reachable, 123 ms, version 2.2025.1" / "not reachable (no connection), 3 ms".
    static std::string timeText(std::chrono::milliseconds time);
    static std::string summary(const InstanceHealth& health);
};

} // namespace quill
