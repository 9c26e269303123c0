#include "app/CommandLine.h"

#include "app/DefaultsCommand.h"
#include "app/DemoServicesCommand.h"
#include "app/InstancesCommand.h"
#include "app/QueryCommand.h"
#include "platform/foundation/UserDefaults.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>

namespace quill {

bool CommandLine::handles(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return false;
    std::string_view first = argv[1];
    return first == kQueryCommand || first == kDefaultsCommand || first == DemoServicesCommand::kCommand
        || first == InstancesCommand::kCommand || first == "--help" || first == "-h";
}

int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return run(args, out, err, UserDefaults::standardUserDefaults());
}

int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     UserDefaults& defaults)
{
    CLI::App app("Quill: browse and watch videos from Invidious-style catalogues.", "quill");
    app.require_subcommand(1);
    app.footer("Without a command, quill opens the application window:\n"
               "  quill [--idiom phone|tablet] [--demo] [--screenshot FILE.png] [--tab N] [--screenshots DIR]");
    QueryCommand query(app);
    DefaultsCommand defaultsCommand(app);
    DemoServicesCommand demoServices(app);
    InstancesCommand instances(app);

    // CLI11 takes the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        err << "quill: " << message << " (see quill --help)\n";
        return 2;
    }

    if (query.isSelected())
        return query.run(out, err);
    if (defaultsCommand.isSelected())
        return defaultsCommand.run(defaults, out, err);
    if (demoServices.isSelected())
        return demoServices.run(out, err);
    if (instances.isSelected())
        return instances.run(defaults, out, err);
    return 2; // unreachable: the parser requires one subcommand
}

} // namespace quill
