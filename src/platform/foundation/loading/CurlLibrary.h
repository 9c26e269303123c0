#pragma once

// Types and constants only: the program does not link libcurl (see CurlLibrary).
#include <curl/curl.h>

namespace quill {

// libcurl, loaded with dlopen at the first transfer instead of being linked: libcurl and the
// libraries it pulls in (OpenSSL among them) would otherwise be loaded, at a cost of tens of
// milliseconds, on every launch, before the window can show.
//
// The table holds libcurl's own entry points, typed as libcurl declares them (the option
// setters are variadic and are called as such). `loaded` is false when libcurl could not be
// loaded or initialised; every entry then fails as libcurl does when out of resources
// (easy_init, share_init and slist_append give null, the others an error code), so callers
// need only their usual failure paths. curl_global_init has run before the table is handed
// out. The library stays loaded for the process's life. Any thread.
struct CurlLibrary {
    static constexpr const char* kFileName = "libcurl.so.4";

    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_reset) easy_reset;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_share_init) share_init;
    decltype(&::curl_share_setopt) share_setopt;
    decltype(&::curl_share_cleanup) share_cleanup;
    bool loaded;

    // The table; loads and initialises libcurl on the first call (one log line if it fails).
    static const CurlLibrary& shared();
    // A table for the library at fileName (the shared one uses kFileName), initialised; the
    // unavailable table when it cannot be loaded. Each call loads and initialises anew.
    static CurlLibrary load(const char* fileName);
};

// Shorthand for CurlLibrary::shared(): libcurl().easy_setopt(handle, CURLOPT_URL, url).
inline const CurlLibrary& libcurl() { return CurlLibrary::shared(); }

} // namespace quill
