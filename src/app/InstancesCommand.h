#pragma once

#include "catalogue/InstanceCheck.h"
#include "platform/foundation/Json.h"

#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quill {

class UserDefaults;

// `quill instances check [--json] [--timeout SECONDS]`: asks every Invidious instance of the
// settings (apiEndpoint, apiEndpoints, as the launch reads them) for its statistics, all at
// once, and prints one row per instance in the list's order: reachable or not, the answer
// time and the software version it reports. Main thread.
class InstancesCommand {
public:
    static constexpr const char* kCommand = "instances";

    // Registers "instances" and its subcommand under parent (which must outlive this object).
    explicit InstancesCommand(CLI::App& parent);

    bool isSelected() const;
    // After parsing: prints the table (or one line of JSON) on out; 0 when at least one
    // instance is reachable, 1 when none is, 2 when no action was named.
    int run(const UserDefaults& defaults, std::ostream& out, std::ostream& err) const;

    // The table: a header line, then "INSTANCE  REACHABLE  TIME  VERSION" columns.
    static std::string table(const std::vector<InstanceHealth>& results);
    // [{"instance", "reachable", "milliseconds", "version" (or null), "problem" (unreachable
    // only)}, ...] in the list's order.
    static JsonValue json(const std::vector<InstanceHealth>& results);

private:
    CLI::App* instances_ = nullptr;
    CLI::App* check_ = nullptr;
    bool json_ = false;
    double timeout_ = InstanceCheck::kTimeoutSeconds;
};

} // namespace quill
