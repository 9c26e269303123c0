#pragma once

#include <string>
#include <vector>

namespace quill {

// Finds and opens one of Quill's own modules: shared objects built next to the program and
// loaded with dlopen on first use, so that the libraries behind them stay off the launch
// path. A module exports an extern "C" function `int ABI_SYMBOL()` giving the version of
// the interface it was built against.
//
// A module is looked for, in order, at $VARIABLE (a file), next to the running program, and
// in ../lib/quill from it (the installed layout); nowhere else: a path compiled in by the
// build could lie in a folder other local users can write to. Any thread.
class ModuleLoader {
public:
    ModuleLoader() = delete;

    static std::vector<std::string> candidatePaths(const char* environmentVariable, const char* fileName);

    // The handle of the first candidate that loads and answers abiVersion from abiSymbol,
    // never closed; nullptr with the reason for every candidate tried in error.
    static void* open(const std::vector<std::string>& paths, const char* abiSymbol, int abiVersion,
                      std::string& error);
    // The address of an exported symbol, or nullptr.
    static void* symbol(void* handle, const char* name);
};

} // namespace quill
