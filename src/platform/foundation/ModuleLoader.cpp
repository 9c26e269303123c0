/*
 * Lists where a module file may lie and loads the first one that fits. The paths from
 * candidatePaths() are tried by open() in their order, and the handle it returns is what symbol()
 * takes to look up functions.
 */
#include "platform/foundation/ModuleLoader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quill {
namespace {

// Empty when the link cannot be read; candidatePaths() then offers at most the path from the
// environment.
std::string executableDirectory()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace

std::vector<std::string> ModuleLoader::candidatePaths(const char* environmentVariable, const char* fileName)
{
    std::vector<std::string> paths;
    if (const char* env = std::getenv(environmentVariable); env && *env)
        paths.emplace_back(env);
    std::string dir = executableDirectory();
    if (!dir.empty()) {
        paths.push_back(dir + "/" + fileName);
        paths.push_back(dir + "/../lib/quill/" + fileName);
    }
    return paths;
}

void* ModuleLoader::open(const std::vector<std::string>& paths, const char* abiSymbol, int abiVersion,
                         std::string& error)
{
    std::string tried;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Never closed: a module's threads and callbacks may outlive any one user of it.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kOwnScopeFirst);
        if (!handle) {
            const char* reason = dlerror();
            tried += path + ": " + (reason ? reason : "cannot be loaded") + "; ";
            continue;
        }
        auto abi = reinterpret_cast<int (*)()>(dlsym(handle, abiSymbol));
        // A file that loads but lacks the symbol, or answers another version, does not end the
        // search: the next path is tried.
        if (!abi || abi() != abiVersion) {
            tried += path + ": not a matching module; ";
            continue;
        }
        return handle;
    }
    // Missing files are passed over without a note, so an empty text here means that no path named
    // a regular file.
    if (tried.empty()) {
        tried = "no file at";
        for (const std::string& path : paths)
            tried += " " + path;
    }
    error = tried;
    return nullptr;
}

void* ModuleLoader::symbol(void* handle, const char* name)
{
    return handle ? dlsym(handle, name) : nullptr;
}

} // namespace quill
