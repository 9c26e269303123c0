/*
 * Fills a table of OpenSSL entry points at run time, once per process. shared() runs load() on its
 * first call; load() opens both libraries, looks up the entries and sets `loaded` last. A failure
 * at either step gives a table whose entries are null, and later calls return that same table
 * without trying again.
 */
#include "platform/foundation/loading/OpenSslLibrary.h"

#include "platform/foundation/Log.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace quill {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& entry)
{
    entry = reinterpret_cast<Function>(dlsym(library, name));
    return entry != nullptr;
}

void* open(const char* fileName)
{
    // Never closed: stores made from it live for the process's life.
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        Log::write(std::string("OpenSSL cannot be loaded (") + (reason ? reason : "unknown reason")
                   + "); no TLS peer will be trusted");
    }
    return library;
}

OpenSslLibrary load()
{
    OpenSslLibrary table{};
    void* crypto = open(OpenSslLibrary::kCryptoFileName);
    // libssl is tried only once libcrypto is open, so a missing libcrypto logs one line rather
    // than two.
    void* ssl = crypto ? open(OpenSslLibrary::kSslFileName) : nullptr;
    if (!ssl)
        return table;
    bool complete = resolve(crypto, "X509_STORE_new", table.X509_STORE_new);
    complete &= resolve(crypto, "X509_STORE_set_flags", table.X509_STORE_set_flags);
    complete &= resolve(crypto, "X509_STORE_load_file", table.X509_STORE_load_file);
    complete &= resolve(crypto, "ERR_clear_error", table.ERR_clear_error);
    complete &= resolve(ssl, "SSL_CTX_set1_cert_store", table.SSL_CTX_set1_cert_store);
    if (!complete) {
        Log::write("OpenSSL cannot be used: an entry point is missing; no TLS peer will be trusted");
        // A fresh table instead of the half-filled one, so no entry can be non-null while `loaded`
        // is false.
        return OpenSslLibrary{};
    }
    table.loaded = true;
    return table;
}

} // namespace

const OpenSslLibrary& OpenSslLibrary::shared()
{
    static OpenSslLibrary table;
    static std::once_flag once;
    std::call_once(once, [] { table = load(); });
    return table;
}

} // namespace quill
