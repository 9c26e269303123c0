/*
 * Finds the module's create function and makes stores with it. The function pointer is kept in a
 * static guarded by a mutex, so after one success later calls skip the loader, yet each still gets
 * a new store with its own schema name and timeout.
 */
#include "platform/keychain/SecretServiceStore.h"

#include "platform/foundation/ModuleLoader.h"

#include <mutex>

namespace quill {

std::unique_ptr<SecretServiceStore> SecretServiceStore::open(const std::string& schemaName,
                                                             std::chrono::milliseconds timeout, std::string& problem)
{
    static std::mutex mutex;
    static SecretServiceCreateFunction create = nullptr;
    std::lock_guard lock(mutex);
    if (!create) { // a failed attempt is retried: the module may have been installed since
        std::string error;
        void* handle = ModuleLoader::open(ModuleLoader::candidatePaths(kEnvironmentVariable, kModuleFileName),
                                          kSecretServiceAbiSymbol, kSecretServiceAbiVersion, error);
        create = reinterpret_cast<SecretServiceCreateFunction>(ModuleLoader::symbol(handle, kSecretServiceCreateSymbol));
        if (!create) {
            // A null handle reports the loader's error; otherwise the module opened but lacks the
            // create function.
            problem = "the Secret Service module was not loaded: " + (handle ? std::string("no entry point") : error);
            return nullptr;
        }
    }
    return std::unique_ptr<SecretServiceStore>(create(schemaName.c_str(), timeout.count()));
}

} // namespace quill
