/*
 * Turns the engine module into engine objects. One process-wide record keeps the module's create
 * function or the reason it could not be had, a mutex guards the pointer to that record, and a
 * request for an engine calls the function kept there. A record that holds a function stays in
 * place, while a failed one is thrown away and the load tried again at the next request. Asking
 * whether the module is loaded only reads the record and starts no load.
 */
#include "platform/media/MediaEngineLoader.h"

#include "platform/foundation/ModuleLoader.h"

#include <mutex>

namespace quill {
namespace {

struct Module {
    MediaEngineCreateFunction create = nullptr;
    std::string error;
};

Module loadModule()
{
    Module module;
    std::string error;
    void* handle = ModuleLoader::open(MediaEngineLoader::candidatePaths(), kMediaEngineAbiSymbol,
                                      kMediaEngineAbiVersion, error);
    module.create = reinterpret_cast<MediaEngineCreateFunction>(ModuleLoader::symbol(handle, kMediaEngineCreateSymbol));
    if (!module.create)
        module.error = handle ? std::string("the media engine module makes no engines")
                              : "the media engine module was not loaded: " + error;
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
    return ModuleLoader::candidatePaths(kEnvironmentVariable, kModuleFileName);
}

bool MediaEngineLoader::isLoaded()
{
    std::lock_guard lock(moduleMutex());
    return loadedModule && loadedModule->create;
}

std::unique_ptr<MediaEngine> MediaEngineLoader::createEngine(std::string* error)
{
    Module* module;
    {
        std::lock_guard lock(moduleMutex());
        if (!loadedModule || !loadedModule->create) {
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
    // Runs outside the lock, which covers only finding or loading the module.
    std::unique_ptr<MediaEngine> engine(module->create());
    if (!engine && error)
        *error = "the media engine module made no engine";
    return engine;
}

} // namespace quill
