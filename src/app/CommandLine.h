#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class UserDefaults;

// The command-line side of quill: `query`, `defaults`, `demo-services`, `library` and
// `instances` (see QueryCommand, DefaultsCommand, DemoServicesCommand, LibraryCommand,
// InstancesCommand), and the help that lists them with the window's options.
// Main thread.
class CommandLine {
public:
    CommandLine() = delete;

    // True when the process arguments ask for a command rather than the application window:
    // a first argument that is a word (not an option; the window takes none first), or
    // --help / -h. A word that names no command is then a usage error, not the window.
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
    // Every command word. A new command adds its word here and registers its subcommand in
    // run(); any other first word is refused with one line naming these.
    static constexpr std::array<std::string_view, 5> kCommands{kQueryCommand, kDefaultsCommand, "demo-services", "library",
                                                              "instances"};
};

} // namespace quill
