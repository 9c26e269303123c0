#include "platform/media/MediaEngineLoader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace quill {
namespace {

struct Module {
    void* handle = nullptr;
    MediaEngineCreateFunction create = nullptr;
    std::string error;
};

std::string executableDirectory()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

Module loadModule()
{
    Module module;
    std::string tried;
    for (const std::string& path : MediaEngineLoader::candidatePaths()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Never closed: the engine's threads and callbacks may outlive any one player.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            tried += path + ": " + (reason ? reason : "cannot be loaded") + "; ";
            continue;
        }
        auto abi = reinterpret_cast<MediaEngineAbiFunction>(dlsym(handle, kMediaEngineAbiSymbol));
        auto create = reinterpret_cast<MediaEngineCreateFunction>(dlsym(handle, kMediaEngineCreateSymbol));
        if (!abi || !create || abi() != kMediaEngineAbiVersion) {
            tried += path + ": not a matching engine module; ";
            continue;
        }
        module.handle = handle;
        module.create = create;
        return module;
    }
    module.error = tried.empty() ? std::string("the media engine module was not found") : tried;
    return module;
}

std::mutex& moduleMutex()
{
    static std::mutex m;
    return m;
}

Module* loadedModule = nullptr;

} // namespace

std::vector<std::string> MediaEngineLoader::candidatePaths()
{
    std::vector<std::string> paths;
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env)
        paths.emplace_back(env);
    std::string dir = executableDirectory();
    if (!dir.empty()) {
        paths.push_back(dir + "/" + kModuleFileName);
        paths.push_back(dir + "/../lib/quill/" + kModuleFileName);
    }
    return paths;
}

bool MediaEngineLoader::isLoaded()
{
    std::lock_guard lock(moduleMutex());
    return loadedModule && loadedModule->handle;
}

std::unique_ptr<MediaEngine> MediaEngineLoader::createEngine(std::string* error)
{
    Module* module;
    {
        std::lock_guard lock(moduleMutex());
        if (!loadedModule || !loadedModule->handle) {
            // A failed attempt is retried: the module may have been installed since.
            delete loadedModule;
            loadedModule = new Module(loadModule()); // kept for the process's life
        }
        module = loadedModule;
    }
    if (!module->create) {
        if (error)
            *error = module->error;
        return nullptr;
    }
    std::unique_ptr<MediaEngine> engine(module->create());
    if (!engine && error)
        *error = "the media engine module made no engine";
    return engine;
}

} // namespace quill
