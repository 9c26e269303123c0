#pragma once

#include <dlfcn.h>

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

    // A dlopen flag for a library that brings dependencies of its own (a module, libcurl):
    // its relocations look in its own scope before the process's. The process's scope holds
    // the toolkit's many libraries, and searching it first for each relocation doubles the
    // time such a load takes. Nothing those libraries use is interposed by the program. The
    // sanitizers' runtimes refuse such a load (their interceptors must come first), so their
    // builds look as usual.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr int kOwnScopeFirst = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    static constexpr int kOwnScopeFirst = 0;
#else
    static constexpr int kOwnScopeFirst = RTLD_DEEPBIND;
#endif
#else
    static constexpr int kOwnScopeFirst = RTLD_DEEPBIND;
#endif

    static std::vector<std::string> candidatePaths(const char* environmentVariable, const char* fileName);

    // The handle of the first candidate that loads and answers abiVersion from abiSymbol,
    // never closed; nullptr with the reason for every candidate tried in error.
    static void* open(const std::vector<std::string>& paths, const char* abiSymbol, int abiVersion,
                      std::string& error);
    // The address of an exported symbol, or nullptr.
    static void* symbol(void* handle, const char* name);
};

} // namespace quill
