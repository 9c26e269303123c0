#include "platform/foundation/loading/CurlLibrary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ModuleLoader.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace quill {
namespace {

// What each entry does when libcurl is missing: fail the way libcurl fails without resources.
CURL* easyInitUnavailable() { return nullptr; }
void easyCleanupUnavailable(CURL*) {}
void easyResetUnavailable(CURL*) {}
CURLcode easySetoptUnavailable(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode easyGetinfoUnavailable(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
CURLcode easyPerformUnavailable(CURL*) { return CURLE_FAILED_INIT; }
const char* easyStrerrorUnavailable(CURLcode) { return "libcurl is not available"; }
curl_slist* slistAppendUnavailable(curl_slist*, const char*) { return nullptr; }
void slistFreeAllUnavailable(curl_slist*) {}
CURLSH* shareInitUnavailable() { return nullptr; }
CURLSHcode shareSetoptUnavailable(CURLSH*, CURLSHoption, ...) { return CURLSHE_NOT_BUILT_IN; }
CURLSHcode shareCleanupUnavailable(CURLSH*) { return CURLSHE_INVALID; }

constexpr CurlLibrary kUnavailable{
    easyInitUnavailable,    easyCleanupUnavailable,  easyResetUnavailable,    easySetoptUnavailable,
    easyGetinfoUnavailable, easyPerformUnavailable,  easyStrerrorUnavailable, slistAppendUnavailable,
    slistFreeAllUnavailable, shareInitUnavailable,   shareSetoptUnavailable,  shareCleanupUnavailable,
    false,
};

template <typename Function>
bool resolve(void* library, const char* name, Function& entry)
{
    entry = reinterpret_cast<Function>(dlsym(library, name));
    return entry != nullptr;
}

} // namespace

CurlLibrary CurlLibrary::load(const char* fileName)
{
    // Never closed: handles kept by threads are cleaned up as those threads end. Functions are
    // bound at their first call (RTLD_LAZY) rather than all at once: of the thousands that
    // libcurl and its libraries import, a transfer calls few, and binding the rest up front
    // is some 15 % of the loading's work, on the launch's path; its relocations look in its own
    // scope first (ModuleLoader::kOwnScopeFirst), which halves the rest.
    void* library = dlopen(fileName, RTLD_LAZY | RTLD_LOCAL | ModuleLoader::kOwnScopeFirst);
    if (!library) {
        const char* reason = dlerror();
        Log::write(std::string("libcurl cannot be loaded (") + (reason ? reason : "unknown reason")
                   + "); no transfer can be made");
        return kUnavailable;
    }
    CurlLibrary table{};
    bool complete = resolve(library, "curl_easy_init", table.easy_init);
    complete &= resolve(library, "curl_easy_cleanup", table.easy_cleanup);
    complete &= resolve(library, "curl_easy_reset", table.easy_reset);
    complete &= resolve(library, "curl_easy_setopt", table.easy_setopt);
    complete &= resolve(library, "curl_easy_getinfo", table.easy_getinfo);
    complete &= resolve(library, "curl_easy_perform", table.easy_perform);
    complete &= resolve(library, "curl_easy_strerror", table.easy_strerror);
    complete &= resolve(library, "curl_slist_append", table.slist_append);
    complete &= resolve(library, "curl_slist_free_all", table.slist_free_all);
    complete &= resolve(library, "curl_share_init", table.share_init);
    complete &= resolve(library, "curl_share_setopt", table.share_setopt);
    complete &= resolve(library, "curl_share_cleanup", table.share_cleanup);
    decltype(&::curl_global_init) globalInit = nullptr;
    complete &= resolve(library, "curl_global_init", globalInit);
    if (!complete) {
        Log::write(std::string("libcurl cannot be used: ") + fileName
                   + " lacks an entry point; no transfer can be made");
        return kUnavailable;
    }
    // Once, before the first handle. Only this table reaches libcurl, and the table is handed
    // out only after this returns, so no other libcurl call can run alongside it.
    const CURLcode initialised = globalInit(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        Log::write("libcurl cannot be initialised (" + std::to_string(static_cast<int>(initialised))
                   + "); no transfer can be made");
        return kUnavailable;
    }
    table.loaded = true;
    return table;
}

const CurlLibrary& CurlLibrary::shared()
{
    // Plain pointers only: the table stays usable while threads and statics are torn down.
    static CurlLibrary table;
    static std::once_flag once;
    std::call_once(once, [] { table = load(kFileName); });
    return table;
}

} // namespace quill
