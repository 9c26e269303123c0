#pragma once

// Types and constants only: the program does not link OpenSSL (see OpenSslLibrary).
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace quill {

// The few OpenSSL entry points the trust store needs, loaded with dlopen when first asked
// for instead of being linked, so that OpenSSL costs nothing at launch. It is the OpenSSL
// libcurl itself uses (libcurl pulls the same libssl.so.3 in), which is what makes a store
// built here acceptable to libcurl's TLS contexts.
//
// `loaded` is false when OpenSSL could not be loaded; the entries are then null and must not
// be called. The libraries stay loaded for the process's life. Any thread.
struct OpenSslLibrary {
    static constexpr const char* kSslFileName = "libssl.so.3";
    static constexpr const char* kCryptoFileName = "libcrypto.so.3";

    decltype(&::X509_STORE_new) X509_STORE_new;
    decltype(&::X509_STORE_set_flags) X509_STORE_set_flags;
    decltype(&::X509_STORE_load_file) X509_STORE_load_file;
    decltype(&::SSL_CTX_set1_cert_store) SSL_CTX_set1_cert_store;
    decltype(&::ERR_clear_error) ERR_clear_error;
    bool loaded;

    // The table; loads OpenSSL on the first call (one log line if it fails).
    static const OpenSslLibrary& shared();
};

// Shorthand for OpenSslLibrary::shared().
inline const OpenSslLibrary& openssl() { return OpenSslLibrary::shared(); }

} // namespace quill
