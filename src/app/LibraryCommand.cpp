/*
 * Registers the `library` subcommands with CLI11 at construction and, once the parent has parsed
 * the command line, carries out the chosen one. The nodes the constructor saves are the ones run()
 * later asks for parsed(), so parsing has to happen between the two. The listing branches build a
 * JSON array and print it to out, while import and export share one path through ChannelImport
 * that sets the exit code.
 */
#include "app/LibraryCommand.h"

#include "library/ChannelImport.h"
#include "library/FavoritesList.h"
#include "library/FollowedChannels.h"
#include "library/WatchHistory.h"
#include "platform/foundation/Json.h"

#include <CLI/CLI.hpp>

namespace quill {

LibraryCommand::LibraryCommand(CLI::App& parent)
{
    command_ = parent.add_subcommand(kCommand, "The watch history, followed channels and favourites kept without an account");
    // Exactly one action must be named: a bare `quill library` already fails while CLI11 parses,
    // before run() is reached.
    command_->require_subcommand(1);
    history_ = command_->add_subcommand("history", "Print the watch history as JSON, newest first");
    channels_ = command_->add_subcommand("channels", "Print the followed channels as JSON");
    favourites_ = command_->add_subcommand("favourites", "Print the favourite video ids as JSON");
    favourites_->alias("favorites");
    import_ = command_->add_subcommand("import", "Follow the channels of a Takeout subscriptions.csv, a NewPipe "
                                                 "subscriptions.json or an OPML file");
    // CLI11 writes the parsed value through a reference to file_, so this object must stay at the
    // same address until parsing is done. export binds the same field, which works because a
    // single command line can name just one of the two.
    import_->add_option("FILE", file_, "the file to import")->required();
    export_ = command_->add_subcommand("export", "Write the followed channels to FILE as NewPipe JSON");
    export_->add_option("FILE", file_, "the file to write")->required();
    command_->footer("The history and the followed channels live in $XDG_DATA_HOME/quill (default "
                     "~/.local/share/quill); the favourites in the settings store.");
}

bool LibraryCommand::isSelected() const
{
    return command_->parsed();
}

int LibraryCommand::run(WatchHistory& history, FollowedChannels& channels, UserDefaults& defaults, std::ostream& out,
                        std::ostream& err) const
{
    if (history_->parsed()) {
        JsonArray list;
        for (const HistoryEntry& entry : history.entries())
            list.push_back(entry.toJson());
        out << Json::serialize(list) << "\n";
        return 0;
    }
    if (channels_->parsed()) {
        JsonArray list;
        for (const FollowedChannel& channel : channels.channels())
            list.push_back(channel.toJson());
        out << Json::serialize(list) << "\n";
        return 0;
    }
    if (favourites_->parsed()) {
        JsonArray list;
        for (const std::string& id : FavoritesList(defaults).ids())
            list.emplace_back(id);
        out << Json::serialize(list) << "\n";
        return 0;
    }
    // import_ decides the direction, so reaching the second call means export was parsed.
    if (import_->parsed() || export_->parsed()) {
        const ChannelImport::Outcome outcome = import_->parsed() ? ChannelImport::importFile(file_, channels)
                                                                 : ChannelImport::exportFile(file_, channels);
        (outcome.ok ? out : err) << (outcome.ok ? "" : "quill: ") << outcome.message << "\n";
        return outcome.ok ? 0 : 1;
    }
    err << "quill: library needs one of history, channels, favourites, import FILE, export FILE (see quill library --help)\n";
    return 2;
}

} // namespace quill
