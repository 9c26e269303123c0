#pragma once

#include "platform/foundation/Json.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class InstanceList;

// Asking a list of Invidious instances in turn: a failed attempt (no connection, a time-out,
// a status other than 200, a body that is not JSON) moves on to the next instance of the
// list's asking order, at most once around; the instance that answered is remembered
// (InstanceList::answered) and asked first next time. Each move is logged as
// "instance HOST failed (REASON); trying HOST2". Class functions only; they block the
// calling thread, which may be any thread.
class InstanceFailover {
public:
    InstanceFailover() = delete;

    // What an instance answered, and which instance (its API base) that was.
    struct Answer {
        std::optional<JsonValue> value; // nullopt: the body was not JSON (one instance only)
        std::string base;
    };

    // One attempt on one instance: the parsed answer, or nullopt with what went wrong in
    // *reason ("no connection", "time-out", "status other than 200", "not JSON", ...).
    using Attempt = std::function<std::optional<JsonValue>(const std::string& base, std::string& reason)>;

    // Tries attempt on every instance of order in turn until one answers; with more than one
    // instance in order the one that answered is remembered in list. nullopt when all failed
    // (the last failure is logged as "instance HOST failed (REASON)").
    static std::optional<Answer> ask(InstanceList& list, const std::vector<std::string>& order,
                                     const Attempt& attempt);

    // The Invidious client's exchange for a query relative to the API base, over the
    // catalogue's instances (InstanceList::catalogue()). With one instance it is the
    // client's own: "<base>/<query>" sent with one retry on the same instance and the
    // server-error alert after the second failure (CatalogueRequest); a body that is not JSON
    // gives an answer without value and no alert. With several, each instance is asked once
    // in the asking order (a body that is not JSON counts as a failure) and the server-error
    // alert shows only after all of them failed. "URL = %@" is logged for the answering URL.
    static std::optional<Answer> executeQuery(const std::string& query);

    // One GET through the transport with the attempt time limit (or the given one; zero:
    // the transport's own): the parsed body, or nullopt with the reason.
    static std::optional<JsonValue> get(const std::string& url, std::string& reason);
    static std::optional<JsonValue> get(const std::string& url, std::string& reason, std::chrono::milliseconds limit);
    // The log line of a failed attempt on order[index]: "instance HOST failed (REASON)", and
    // "; trying HOST2" when an instance is left to try.
    static void logFailure(const std::vector<std::string>& order, std::size_t index, const std::string& reason);

    // The longest one attempt of a failover may take; zero (the default) leaves the
    // transport's own limits. Any thread.
    static void setAttemptTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds attemptTimeout();

    // "host[:port]" of an address, as the log lines name an instance.
    static std::string hostOf(std::string_view base);
};

} // namespace quill
