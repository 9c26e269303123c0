#include "catalogue/InstanceCheck.h"

#include "net/URLConnection.h"
#include "platform/foundation/BackgroundWork.h"

namespace quill {

InstanceHealth InstanceCheck::check(const std::string& base, double timeoutSeconds)
{
    InstanceHealth health;
    health.base = base;
    URLRequest request(base + "/" + kStatsQuery, "GET");
    request.timeoutInterval = timeoutSeconds;
    std::optional<Error> error;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
    health.answerTime = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!body) {
        const bool outOfTime = timeoutSeconds > 0 && health.answerTime >= std::chrono::duration<double>(timeoutSeconds);
        health.problem = error ? (outOfTime ? "time-out" : "no connection") : "status other than 200";
        return health;
    }
    const std::optional<JsonValue> stats = Json::parse(*body);
    if (!stats || !stats->is_object()) {
        health.problem = "not JSON";
        return health;
    }
    health.reachable = true;
    health.version = versionIn(*stats);
    return health;
}

void InstanceCheck::checkAll(const std::vector<std::string>& bases, double timeoutSeconds,
                             std::function<void(std::size_t, InstanceHealth)> onResult)
{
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
