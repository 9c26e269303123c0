#pragma once

#include <string>

namespace quill {

// The process's trust rule for TLS, shared by every libcurl handle (the transport and the
// platform's URL loading): the bundle named by CURL_CA_BUNDLE or SSL_CERT_FILE, else the
// system CA bundle. The bundle is parsed once per process and the parsed store is handed to
// each new handle (CURLOPT_SSL_CTX_FUNCTION), so a new handle does not re-read it.
// Certificates and host names are always verified. Thread-safe.
class TrustStore {
public:
    TrustStore() = delete;

    // Sets the verification and trust options on a libcurl easy handle (a CURL*).
    static void apply(void* curlEasyHandle);
    // The bundle the rule names: CURL_CA_BUNDLE, else SSL_CERT_FILE, else the system's. For
    // the clients that verify with their own TLS code (the player's engine).
    static std::string bundlePath();
};

} // namespace quill
