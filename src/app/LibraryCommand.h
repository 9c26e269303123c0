#pragma once

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace quill {

class FollowedChannels;
class UserDefaults;
class WatchHistory;

// `quill library history | channels | favourites | import FILE | export FILE`: the library
// kept without an account, for scripts. The lists print as JSON on one line: the history
// entries newest first, the followed channels in the order followed, the favourite ids.
// import follows the channels of a Takeout subscriptions.csv, a NewPipe subscriptions.json
// or an OPML file (a file wrong anywhere imports nothing); export writes the followed
// channels as NewPipe JSON. Main thread.
class LibraryCommand {
public:
    static constexpr const char* kCommand = "library";

    // Registers "library" and its subcommands under parent (which must outlive this object).
    explicit LibraryCommand(CLI::App& parent);

    bool isSelected() const;
    // After parsing: 0 done; 1 a file that could not be read, is wrong, or could not be
    // written (one line on err saying which line or entry); 2 no action named.
    int run(WatchHistory& history, FollowedChannels& channels, UserDefaults& defaults, std::ostream& out,
            std::ostream& err) const;

private:
    CLI::App* command_ = nullptr;
    CLI::App* history_ = nullptr;
    CLI::App* channels_ = nullptr;
    CLI::App* favourites_ = nullptr;
    CLI::App* import_ = nullptr;
    CLI::App* export_ = nullptr;
    std::string file_;
};

} // namespace quill
