/*
 * Decides whether the process arguments ask for a command, then parses them with CLI11 and runs
 * the one selected. handles() looks at the first argument alone; run() refuses unknown words,
 * registers the command objects on a parser, parses, and asks them in turn whether they were
 * selected. Output and errors go to the streams passed in, and the result is the exit status.
 */
#include "app/CommandLine.h"

#include "app/DefaultsCommand.h"
#include "app/DemoServicesCommand.h"
#include "app/InstancesCommand.h"
#include "app/LibraryCommand.h"
#include "app/QueryCommand.h"
#include "app/WindowMain.h"
#include "library/Library.h"
#include "platform/foundation/UserDefaults.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace quill {

namespace {

bool isWord(std::string_view argument)
{
    return !argument.empty() && argument.front() != '-';
}

bool isCommand(std::string_view word)
{
    return std::find(CommandLine::kCommands.begin(), CommandLine::kCommands.end(), word) != CommandLine::kCommands.end();
}

} // namespace

// These tie positions in kCommands to the words the command classes use. Swapping "library" and
// "instances" in the array, for example, stops the build here.
static_assert(CommandLine::kCommands[2] == DemoServicesCommand::kCommand);
static_assert(CommandLine::kCommands[3] == LibraryCommand::kCommand);
static_assert(CommandLine::kCommands[4] == InstancesCommand::kCommand);

bool CommandLine::handles(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return false;
    // "quill foo" is handled and ends as a usage error in run(), while "quill --foo" is left to
    // the window.
    std::string_view first = argv[1];
    return isWord(first) || first == "--help" || first == "-h";
}

int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return run(args, out, err, UserDefaults::standardUserDefaults());
}

int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     UserDefaults& defaults)
{
    // Checked ahead of the parser to give one line naming the commands. Empty args pass this test
    // and fail in the parser, which requires a subcommand.
    if (!args.empty() && isWord(args.front()) && !isCommand(args.front())) {
        std::string known;
        for (std::string_view command : kCommands)
            known += (known.empty() ? "" : ", ") + std::string(command);
        err << "quill: unknown command \"" << args.front() << "\" (commands: " << known << "; see quill --help)\n";
        return 2;
    }
    CLI::App app("Quill: browse and watch videos from Invidious-style catalogues.", "quill");
    app.require_subcommand(1);
    std::ostringstream window;
    window << "Without a command, quill opens the application window:\n       " << WindowMain::kSynopsis;
    WindowMain::printOptions(window);
    app.footer(window.str());
    // The objects register their subcommands on app when constructed, so they must exist before
    // parse() and live until the selected one has run.
    QueryCommand query(app);
    DefaultsCommand defaultsCommand(app);
    DemoServicesCommand demoServices(app);
    LibraryCommand library(app);
    InstancesCommand instances(app);

    // CLI11 takes the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // For example, defaults, read, KEY is passed as KEY, read, defaults. Both help requests
        // derive from CLI::ParseError, so their handlers must come first; otherwise --help would
        // end as an error with status 2.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        // Parser messages may span lines; joining them keeps the error to one line.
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
    if (library.isSelected())
        return library.run(Library::history(), Library::channels(), defaults, out, err);
    if (instances.isSelected())
        return instances.run(defaults, out, err);
    return 2; // unreachable: the parser requires one subcommand
}

} // namespace quill
