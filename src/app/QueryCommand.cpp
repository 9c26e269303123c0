/*
 * Performs one catalogue request from the command line and prints its result. The constructor
 * pairs each subcommand with a Kind in entries_; after parsing, run() looks for the parsed entry
 * and passes its kind and the shared argument_ to perform(). That static method sets up an event
 * loop and a delegate for the length of the request, so the catalogue code runs without a window.
 */
#include "app/QueryCommand.h"

#include "app/AppDelegate.h"
#include "catalogue/InvidiousAPI.h"
#include "catalogue/KestrelUtils.h"
#include "platform/foundation/CoreApplication.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/application/Application.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace quill {
namespace {

// Installs a delegate on the shared application and puts the previous one back.
class DelegateScope {
public:
    // The old delegate is read in the initialiser list, before the body replaces it; the other way
    // round the destructor would put back the new one.
    explicit DelegateScope(ApplicationDelegate* delegate)
        : previous_(Application::sharedApplication().delegate())
    {
        Application::sharedApplication().setDelegate(delegate);
    }
    ~DelegateScope() { Application::sharedApplication().setDelegate(previous_); }
    DelegateScope(const DelegateScope&) = delete;
    DelegateScope& operator=(const DelegateScope&) = delete;

private:
    ApplicationDelegate* previous_;
};

} // namespace

QueryCommand::QueryCommand(CLI::App& parent)
{
    query_ = parent.add_subcommand("query", "Ask the catalogue and print the JSON result");
    // Zero is allowed, so a bare `quill query` parses and it is run() that reports the missing
    // name and returns 2.
    query_->require_subcommand(0, 1);
    query_->footer("Uses the settings (apiEndpoint, backend) as the application does. Prints one line of JSON "
                   "and exits 0, or prints nothing and exits 1 when there is no result.");

    entries_.push_back({Kind::Trending, query_->add_subcommand("trending", "The trending videos")});
    struct WithArgument {
        Kind kind;
        const char* name;
        const char* description;
        const char* argumentName;
    };
    const WithArgument withArgument[] = {
        {Kind::Video, "video", "One video with its streams", "ID"},
        {Kind::Channel, "channel", "A channel's videos (always from Invidious)", "ID"},
        {Kind::Suggestions, "suggestions", "Search suggestions for TEXT", "TEXT"},
        {Kind::Search, "search", "Search results for TEXT", "TEXT"},
    };
    // These four commands bind the same argument_, which is enough because at most one can be
    // chosen. CLI11 keeps a reference to it, so the object must not move before parsing. trending
    // takes no argument and leaves it empty.
    for (const auto& w : withArgument) {
        CLI::App* command = query_->add_subcommand(w.name, w.description);
        command->add_option(w.argumentName, argument_, "Use -- before a value that begins with '-'")->required();
        entries_.push_back({w.kind, command});
    }
}

bool QueryCommand::isSelected() const
{
    return query_->parsed();
}

int QueryCommand::run(std::ostream& out, std::ostream& err) const
{
    for (const auto& entry : entries_) {
        if (!entry.command->parsed())
            continue;
        auto result = perform(entry.kind, argument_);
        if (!result) {
            err << "quill: no result\n";
            return 1;
        }
        out << Json::serialize(*result) << '\n';
        return 0;
    }
    err << "quill: query needs one of trending, video, channel, suggestions, search (see quill query --help)\n";
    return 2;
}

std::optional<JsonValue> QueryCommand::perform(Kind kind, const std::string& argument)
{
    // The order of these locals matters, as they are destroyed in reverse: the scope first
    // restores the previous delegate, then the delegate goes, and the event loop last. The shared
    // application is thus never left pointing at a destroyed delegate.
    CoreApplication eventLoop; // the main queue runs the catalogue's work
    AppDelegate delegate;
    DelegateScope scope(&delegate);
    // Comes after the scope, so that settings code asking the shared application for its delegate
    // finds this one.
    delegate.initialize();

    std::optional<JsonValue> result;
    switch (kind) {
    case Kind::Trending:
        result = KestrelUtils::getTrending();
        break;
    case Kind::Video:
        result = KestrelUtils::getVideoFor(argument);
        break;
    case Kind::Channel:
        result = InvidiousAPI::getVideosFor(argument);
        break;
    case Kind::Suggestions:
        result = KestrelUtils::getSuggestionsFor(argument);
        break;
    case Kind::Search:
        result = KestrelUtils::getSearchResultsFor(argument);
        break;
    }
    // Has to run before the return, while the delegate is still installed for the queued work.
    RunLoop::drain();
    return result;
}

} // namespace quill
