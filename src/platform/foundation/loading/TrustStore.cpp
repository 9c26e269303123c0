#include "platform/foundation/loading/TrustStore.h"

#include "platform/foundation/loading/CurlLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/loading/OpenSslLibrary.h"

#include <cstdlib>
#include <string>

namespace quill {
namespace {

constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

} // namespace

std::string TrustStore::bundlePath()
{
    for (const char* variable : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return kSystemBundle;
}

namespace {

// Parses the bundle into a new store. A bundle that cannot be read gives an empty store:
// every peer then fails verification, never the reverse.
// Null when OpenSSL cannot be loaded.
X509_STORE* loadStore()
{
    const OpenSslLibrary& ssl = openssl();
    if (!ssl.loaded)
        return nullptr;
    X509_STORE* store = ssl.X509_STORE_new();
    if (!store)
        return nullptr;
    const std::string path = TrustStore::bundlePath();
    if (ssl.X509_STORE_load_file(store, path.c_str()) != 1) {
        ssl.ERR_clear_error();
        Log::write("trust store: cannot read the CA bundle " + path + "; no TLS peer will be trusted");
    }
    // libcurl sets this on the stores it builds itself: an intermediate authority listed in
    // the bundle is trusted as an anchor.
    ssl.X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

// The process's store, parsed at the first TLS handshake (so the environment is read then)
// and kept for the process's life. Any thread.
X509_STORE* sharedStore()
{
    static X509_STORE* const store = loadStore();
    return store;
}

// Runs on the transfer's thread when libcurl has made the TLS context of a connection.
CURLcode installStore(CURL*, void* sslContext, void*)
{
    X509_STORE* store = sharedStore();
    if (!store)
        return openssl().loaded ? CURLE_OUT_OF_MEMORY : CURLE_SSL_CACERT_BADFILE; // fails the handshake
    openssl().SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store); // takes its own reference
    return CURLE_OK;
}

} // namespace

void TrustStore::apply(void* curlEasyHandle)
{
    CURL* curl = static_cast<CURL*>(curlEasyHandle);
    libcurl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    libcurl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // No file or folder for libcurl to read on each connection: the shared store replaces
    // the context's store as soon as the context exists.
    libcurl().easy_setopt(curl, CURLOPT_CAINFO, static_cast<char*>(nullptr));
    libcurl().easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    libcurl().easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, installStore);
    libcurl().easy_setopt(curl, CURLOPT_SSL_CTX_DATA, static_cast<void*>(nullptr));
}

} // namespace quill
