#pragma once

#include "app/MainLayout.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class Window;

// The windowed application: builds the main layout, launches the delegate and runs the
// event loop.
//
//   quill [--idiom phone|tablet] [--demo [--signed-in]] [--screenshot FILE.png] [--tab N]
//         [--search TEXT] [--select ROW] [--play ID] [Qt options]
//
// --screenshot lays the window out and draws it offscreen once the launch is over and the
// main queue is idle, writes it as a PNG and exits (0, or 1 when it cannot be written, or
// when what --play or --select asked for is not on screen within its time limit).
// With QUILL_BENCH_FIRST_FRAME set, the time from process start to the first painted frame
// is written to stderr ("first-frame-ms N") and the program exits (for bench/).
class WindowMain {
public:
    WindowMain() = delete;

    struct Options {
        std::optional<Idiom> idiom; // nothing: from the screen size
        std::string screenshot;
        int tab = -1;            // the tab shown first (MainLayout's indices); -1: the layout's own
        std::string searchText;  // typed into the Search tab's bar at launch (shows its suggestions)
        int selectRow = -1;      // a row of the shown tab's list tapped at launch; -1: none
        std::string playId;      // a video played full screen at launch (the Trending tab's player)
        std::string menu;        // with playId: the player's menu opened ("quality", "speed", "captions")
        bool demo = false;
        bool signedIn = false;   // --demo only: the demo account signed in from the start
        bool help = false;
        std::vector<std::string> qtArguments; // left for Qt (program name first)
        std::string error;                    // set when the arguments are not understood
    };
    static Options parse(int argc, char** argv);
    static void printUsage(std::ostream& out);
    // Every window option with what it does (also in `quill --help`, under kSynopsis).
    static void printOptions(std::ostream& out);
    static constexpr const char* kSynopsis =
        "quill [--idiom phone|tablet] [--demo [--signed-in]] [--screenshot FILE.png] [--tab N]\n"
        "             [--search TEXT] [--select ROW] [--play ID [--menu quality|speed|captions]]\n";

    // Returns the process exit status.
    static int run(int argc, char** argv);
    // The launch without the event loop, under an existing application object (tests):
    // launch steps, AppDelegate, main layout; the window is shown and returned.
    static Window* launch(Idiom idiom);
};

} // namespace quill
