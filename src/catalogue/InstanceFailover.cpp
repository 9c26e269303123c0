/*
 * Sends a catalogue query to the configured instances until one answers. executeQuery takes the
 * order from InstanceList and picks one of two paths: a list of at most one goes through
 * CatalogueRequest, which retries and alerts by itself, while a longer one goes through ask with
 * get as the attempt. ask reports the instance that answered back to the list, and logs the others
 * as they fail. The attempt time limit is the one piece of state kept here, and the
 * CatalogueRequest path does not use it.
 */
#include "catalogue/InstanceFailover.h"

#include "catalogue/CatalogueRequest.h"
#include "catalogue/InstanceList.h"
#include "catalogue/ServerErrorAlert.h"
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"

#include <atomic>
#include <cctype>

namespace quill {
namespace {

std::atomic<long long> attemptTimeoutMs{0};

bool hasScheme(std::string_view address)
{
    const auto colon = address.find(':');
    // The colon must follow at least one character, which also keeps address[0] valid. The casts
    // matter because the cctype functions are undefined for negative char values.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// "scheme://authority" of base, or "" when it has none.
std::string_view originOf(std::string_view base)
{
    const auto separator = base.find("://");
    if (separator == std::string_view::npos || !hasScheme(base))
        return {};
    const auto end = base.find_first_of("/?#", separator + 3);
    return base.substr(0, end);
}

} // namespace

std::optional<InstanceFailover::Answer> InstanceFailover::ask(InstanceList& list, const std::vector<std::string>& order,
                                                              const Attempt& attempt)
{
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::string reason;
        std::optional<JsonValue> value = attempt(order[i], reason);
        if (value) {
            if (order.size() > 1)
                list.answered(order[i]);
            return Answer{std::move(value), order[i]};
        }
        logFailure(order, i, reason);
    }
    return std::nullopt;
}

void InstanceFailover::logFailure(const std::vector<std::string>& order, std::size_t index, const std::string& reason)
{
    std::string line = "instance " + hostOf(order[index]) + " failed (" + reason + ")";
    if (index + 1 < order.size())
        line += "; trying " + hostOf(order[index + 1]);
    Log::write(line);
}

std::optional<InstanceFailover::Answer> InstanceFailover::executeQuery(const std::string& query)
{
    InstanceList& list = InstanceList::catalogue();
    const std::vector<std::string> order = list.askingOrder();
    // An empty list takes this path too, with an empty base, so front() is never called on an
    // empty vector.
    if (order.size() <= 1) {
        const std::string base = order.empty() ? std::string() : order.front();
        const std::string url = base + "/" + query;
        auto body = CatalogueRequest::send(URLRequest(url, "GET"));
        if (!body)
            return std::nullopt;
        Log::write("URL = " + url);
        return Answer{Json::parse(*body), base};
    }
    auto answer = ask(list, order, [&query](const std::string& base, std::string& reason) {
        const std::string url = base + "/" + query;
        auto value = get(url, reason);
        if (value)
            Log::write("URL = " + url);
        return value;
    });
    // get shows no alert itself, so a round in which each instance fails ends in one alert rather
    // than one per instance.
    if (!answer)
        ServerErrorAlert::show();
    return answer;
}

std::optional<JsonValue> InstanceFailover::get(const std::string& url, std::string& reason)
{
    return get(url, reason, attemptTimeout());
}

std::optional<JsonValue> InstanceFailover::get(const std::string& url, std::string& reason,
                                               std::chrono::milliseconds limit)
{
    URLRequest request(url, "GET");
    // The request counts in seconds with fractions: 1500 ms becomes 1.5.
    request.timeoutInterval = std::chrono::duration<double>(limit).count();
    std::optional<Error> error;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
    // With a limit of 10000 ms, a failure after 9000 ms or more is named a time-out. With a limit
    // of zero no failure is, since any elapsed time would pass the comparison.
    if (!body) {
        // libcurl may end a transfer at its limit a little early: within a tenth counts.
        const bool outOfTime = limit.count() > 0 && std::chrono::steady_clock::now() - start >= limit - limit / 10;
        // No body and no error means that a reply came with another status, so the elapsed time is
        // looked at only when an error is set.
        reason = error ? (outOfTime ? "time-out" : "no connection") : "status other than 200";
        return std::nullopt;
    }
    std::optional<JsonValue> value = Json::parse(*body);
    if (!value)
        reason = "not JSON";
    return value;
}

void InstanceFailover::setAttemptTimeout(std::chrono::milliseconds timeout)
{
    attemptTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds InstanceFailover::attemptTimeout()
{
    return std::chrono::milliseconds(attemptTimeoutMs.load());
}

std::string InstanceFailover::hostOf(std::string_view base)
{
    std::string_view origin = originOf(base);
    if (origin.empty())
        return std::string(base);
    std::string_view authority = origin.substr(origin.find("://") + 3);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    return std::string(authority);
}

} // namespace quill
