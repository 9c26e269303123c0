#include "app/CommandLine.h"
#include "app/WindowMain.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    if (quill::CommandLine::handles(argc, argv)) {
        std::vector<std::string> args(argv + 1, argv + argc);
        return quill::CommandLine::run(args, std::cout, std::cerr);
    }
    const int status = quill::WindowMain::run(argc, argv);
    // The window is gone, but work on the global queues may still be running: a thumbnail
    // being decoded, a load waiting on the network. Their workers are never joined, so the
    // destructors of Qt's and the libraries' statics would run under them and crash the exit.
    // Everything the program keeps is written by now; output is flushed and the process ends
    // without those destructors.
    std::cout.flush();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check(); // the sanitized build still reports leaks, as a normal exit would
#endif
    std::_Exit(status);
}
