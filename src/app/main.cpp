#include "app/CommandLine.h"
#include "app/WindowMain.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (quill::CommandLine::handles(argc, argv)) {
        std::vector<std::string> args(argv + 1, argv + argc);
        return quill::CommandLine::run(args, std::cout, std::cerr);
    }
    return quill::WindowMain::run(argc, argv);
}
