#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quill {

// The platform log: one line per message on stderr, prefixed with the date, time and
// "quill[pid:tid]". The message text is written exactly as given. Thread-safe.
class Log {
public:
    Log() = delete;

    static void write(std::string_view message);

    // Observers see every message text (without the prefix), on the writing thread, one at a
    // time. Used by tests to capture log lines. Returns a token for removeObserver; once
    // removeObserver returns, the observer is no longer called. An observer must not call
    // Log itself (it runs under the log's observer lock).
    using Observer = std::function<void(const std::string& message)>;
    static int addObserver(Observer observer);
    static void removeObserver(int token);

    // Keeps lines off stderr (observers still see them); for tests and benchmarks.
    static void setQuiet(bool quiet);
};

} // namespace quill
