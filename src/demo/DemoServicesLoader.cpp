/*
 * Brings the demo services into the program from a shared library, so that it need not link them.
 * Creating services or approving a code goes through module(), which loads the library on first
 * need and then hands out copies of its two entry points. One mutex guards the shared record.
 */
#include "demo/DemoServicesLoader.h"

#include "platform/foundation/ModuleLoader.h"

#include <mutex>

namespace quill {
namespace {

struct Module {
    DemoServicesCreateFunction create = nullptr;
    DemoServicesApproveFunction approve = nullptr;
    std::string error;
};

Module loadModule()
{
    Module module;
    std::string error;
    void* handle = ModuleLoader::open(DemoServicesLoader::candidatePaths(), kDemoServicesAbiSymbol,
                                      kDemoServicesAbiVersion, error);
    module.create = reinterpret_cast<DemoServicesCreateFunction>(ModuleLoader::symbol(handle, kDemoServicesCreateSymbol));
    module.approve = reinterpret_cast<DemoServicesApproveFunction>(ModuleLoader::symbol(handle, kDemoServicesApproveSymbol));
    // Both entry points are required; a library with only one counts as failed.
    if (!module.create || !module.approve) {
        // A null create is the mark of failure that module() and isLoaded() look for.
        module.create = nullptr;
        module.error = handle ? std::string("the demo services module lacks an entry point")
                              : "the demo services module was not loaded: " + error;
    }
    return module;
}

std::mutex moduleMutex;
Module* loadedModule = nullptr; // kept for the process's life

// The loaded module (a copy: the record may be replaced by another thread's retry); a failed
// attempt is retried next time (the module may have been installed since).
Module module()
{
    // Held during loading too, so threads that need the module at the same moment don't load it
    // twice.
    std::lock_guard lock(moduleMutex);
    if (!loadedModule || !loadedModule->create) {
        delete loadedModule;
        loadedModule = new Module(loadModule());
    }
    return *loadedModule;
}

} // namespace

std::vector<std::string> DemoServicesLoader::candidatePaths()
{
    return ModuleLoader::candidatePaths(kEnvironmentVariable, kModuleFileName);
}

bool DemoServicesLoader::isLoaded()
{
    // Only looks, without starting a load; after a failed attempt it still says false.
    std::lock_guard lock(moduleMutex);
    return loadedModule && loadedModule->create;
}

std::unique_ptr<DemoServer> DemoServicesLoader::create(const DemoServer::Options& options, std::string* error)
{
    const Module loaded = module();
    if (!loaded.create) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    // The caller owns the services. Their code lies in the module, which therefore has to stay
    // loaded.
    return std::unique_ptr<DemoServer>(loaded.create(options));
}

int DemoServicesLoader::approveOnPort(int port, const std::string& userCode, std::string* error)
{
    const Module loaded = module();
    if (!loaded.approve) {
        if (error)
            *error = loaded.error;
        return -1;
    }
    return loaded.approve(port, userCode.c_str());
}

} // namespace quill
