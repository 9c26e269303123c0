#pragma once

#include "app/CommandLine.h"

#include <sstream>
#include <string>
#include <vector>

namespace quill::test {

// What a command printed and its exit status.
struct CommandOutcome {
    int code;
    std::string out;
    std::string err;

    // CommandLine::run with its streams captured, on the given store (nullptr: the shared one).
    static CommandOutcome of(const std::vector<std::string>& args, UserDefaults* defaults = nullptr)
    {
        std::ostringstream out, err;
        const int code = defaults ? CommandLine::run(args, out, err, *defaults) : CommandLine::run(args, out, err);
        return {code, out.str(), err.str()};
    }
};

} // namespace quill::test
