#include "demo/DemoServicesLoader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace quill {
namespace {

struct Module {
    DemoServicesCreateFunction create = nullptr;
    DemoServicesApproveFunction approve = nullptr;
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
    for (const std::string& path : DemoServicesLoader::candidatePaths()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Never closed: services made from it may live until the process ends.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            tried += path + ": " + (reason ? reason : "cannot be loaded") + "; ";
            continue;
        }
        auto abi = reinterpret_cast<DemoServicesAbiFunction>(dlsym(handle, kDemoServicesAbiSymbol));
        auto create = reinterpret_cast<DemoServicesCreateFunction>(dlsym(handle, kDemoServicesCreateSymbol));
        auto approve = reinterpret_cast<DemoServicesApproveFunction>(dlsym(handle, kDemoServicesApproveSymbol));
        if (!abi || !create || !approve || abi() != kDemoServicesAbiVersion) {
            tried += path + ": not a matching demo services module; ";
            continue;
        }
        module.create = create;
        module.approve = approve;
        return module;
    }
    module.error = tried.empty() ? std::string("the demo services module was not found") : tried;
    return module;
}

std::mutex moduleMutex;
Module* loadedModule = nullptr; // kept for the process's life

// The loaded module (a copy: the record may be replaced by another thread's retry); a failed
// attempt is retried next time (the module may have been installed since).
Module module()
{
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

bool DemoServicesLoader::isLoaded()
{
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
