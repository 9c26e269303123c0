#pragma once

namespace quill {

// The windowed application: builds the main layout, launches the delegate and runs the
// event loop. Returns the process exit status.
class WindowMain {
public:
    WindowMain() = delete;
    static int run(int argc, char** argv);
};

} // namespace quill
