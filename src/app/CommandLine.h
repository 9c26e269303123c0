#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quill {

class UserDefaults;

// The command-line side of quill: `query`, `defaults`, `demo-services` and `instances` (see
// QueryCommand, DefaultsCommand, DemoServicesCommand, InstancesCommand).
// Main thread.
class CommandLine {
public:
    CommandLine() = delete;

    // True when the process arguments ask for a command (a known subcommand first, or
    // --help / -h) rather than the application window.
    static bool handles(int argc, char** argv);

    // Runs the command in args (the arguments after the program name). Returns the exit
    // status: 0 done, 1 no result / absent key / store not written, 2 bad usage (one line
    // on err). --help on any command prints its help on out and returns 0.
    // `defaults` works on UserDefaults::standardUserDefaults() unless a store is given;
    // `query` always reads the standard store, as the application's launch does; `instances`
    // reads the given store.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   UserDefaults& defaults);

    static constexpr const char* kQueryCommand = "query";
    static constexpr const char* kDefaultsCommand = "defaults";
};

} // namespace quill
