/*
 * Times one statistics request per instance and turns the outcome into a health record and a line
 * of text. A check goes straight to InstanceFailover::get and never touches InstanceList, so
 * checking does not change which instance is asked first. checkAll runs the blocking check on
 * background workers and hands each record back with its index.
 */
#include "catalogue/InstanceCheck.h"

#include "catalogue/InstanceFailover.h"
#include "platform/foundation/threads/BackgroundWork.h"

namespace quill {

InstanceHealth InstanceCheck::check(const std::string& base, double timeoutSeconds)
{
    InstanceHealth health;
    health.base = base;
    // Cut to whole milliseconds: 0.25 gives 250, and anything below 0.001 gives 0, which leaves
    // the transport's own limit in force.
    const auto limit = std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<JsonValue> stats = InstanceFailover::get(base + "/" + kStatsQuery, health.problem, limit);
    health.answerTime = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // get gives a reason for each of its failures; a body that parses but is no object gets its
    // reason here, so problem is empty exactly when reachable is true.
    if (stats && !stats->is_object())
        health.problem = "not a statistics answer";
    else if (stats)
        health.version = versionIn(*stats);
    health.reachable = stats && stats->is_object();
    return health;
}

void InstanceCheck::checkAll(const std::vector<std::string>& bases, double timeoutSeconds,
                             std::function<void(std::size_t, InstanceHealth)> onResult)
{
    // The completions run after this call has returned, so they share ownership of one callback,
    // and each job copies its base instead of referring to bases.
    auto shared = std::make_shared<std::function<void(std::size_t, InstanceHealth)>>(std::move(onResult));
    for (std::size_t i = 0; i < bases.size(); ++i) {
        BackgroundWork::run(
            DispatchQueue::Priority::Default, [base = bases[i], timeoutSeconds] { return check(base, timeoutSeconds); },
            [shared, i](InstanceHealth health) { (*shared)(i, std::move(health)); });
    }
}

std::optional<std::string> InstanceCheck::versionIn(const JsonValue& stats)
{
    const JsonValue* software = Json::find(stats, "software");
    if (const auto* version = software ? Json::findString(*software, "version") : nullptr)
        return std::string(*version);
    return std::nullopt;
}

std::string InstanceCheck::timeText(std::chrono::milliseconds time)
{
    return std::to_string(time.count()) + " ms";
}

std::string InstanceCheck::summary(const InstanceHealth& health)
{
    if (!health.reachable)
        return "not reachable (" + health.problem + "), " + timeText(health.answerTime);
    return "reachable, " + timeText(health.answerTime) + ", version " + health.version.value_or("unknown");
}

} // namespace quill
