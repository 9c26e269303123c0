#include "app/WindowMain.h"

#include <cstdio>

namespace quill {

int WindowMain::run(int, char**)
{
    std::fputs("quill: the window is not available in this build; see quill --help\n", stderr);
    return 1;
}

} // namespace quill
