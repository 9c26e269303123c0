#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quill {

// `quill query trending | video ID | channel ID | suggestions TEXT | search TEXT`: the
// catalogue through the application's own code. Main thread.
class QueryCommand {
public:
    enum class Kind { Trending, Video, Channel, Suggestions, Search };

    // Registers "query" and its subcommands under parent (which must outlive this object).
    explicit QueryCommand(CLI::App& parent);

    bool isSelected() const;
    // After parsing: prints the result as one line of JSON on out and returns 0; 1 when there
    // is none; 2 when no query was named.
    int run(std::ostream& out, std::ostream& err) const;

    // Runs the launch's settings step (AppDelegate::initialize, nothing else) with a delegate
    // installed on the shared application for the duration, then asks KestrelUtils (the
    // Invidious client for a channel). Runs under a CoreApplication (the existing application
    // object, or its own) and runs the main queue before returning so that an alert handed
    // to it is shown.
    static std::optional<JsonValue> perform(Kind kind, const std::string& argument);

private:
    struct Entry {
        Kind kind;
        CLI::App* command;
    };
    CLI::App* query_ = nullptr;
    std::vector<Entry> entries_;
    std::string argument_;
};

} // namespace quill
