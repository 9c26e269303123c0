/*
 * Makes a throwaway certificate authority and a server certificate with OpenSSL, and keeps them as
 * PEM files in a temporary folder for as long as the object lives. The constructor does all the
 * work: it creates the folder, makes two P-256 keys, lets the first sign both certificates and
 * writes the files. The helpers report failure by throwing through fail(). trustSharedForProcess()
 * exports the CA file of the one shared instance through the environment.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace quill {
namespace {

// These deleters free the OpenSSL objects and close the files even when fail() throws halfway
// through.
struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
struct FileClose { void operator()(FILE* f) const { std::fclose(f); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("test certificates: " + what);
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    // The context tells OpenSSL which certificates the values refer to: "hash" needs the subject's
    // public key, "keyid" the issuer's key identifier.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1))
        fail(std::string("extension ") + value);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A certificate for commonName with key's public half, signed by issuerKey. With no issuer it
// is self-signed (the CA).
Cert newCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial)
{
    Cert cert(X509_new());
    if (!cert)
        fail("X509_new");
    // Versions are encoded from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates small clock differences, until seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Quill tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own signer, so its subject name must be complete before it
    // is copied as the issuer name.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    // The subject key identifier goes in first, because for the CA the authority key identifier
    // below is taken from this same certificate.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (!issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    }
    // Signing comes last: the signature covers every field and extension set above.
    if (X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0)
        fail("signing failed");
    return cert;
}

std::unique_ptr<FILE, FileClose> openPrivate(const std::filesystem::path& path)
{
    // The "x" makes fopen fail when the file already exists, instead of overwriting it.
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "wx"));
    if (!file)
        fail("cannot create " + path.string());
    return file;
}

void writeCertificate(const std::filesystem::path& path, X509* cert)
{
    auto file = openPrivate(path);
    if (!PEM_write_X509(file.get(), cert))
        fail("cannot write " + path.string());
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key)
{
    auto file = openPrivate(path);
    // With no cipher and no passphrase the key is written unencrypted, so a server can load it
    // without a prompt.
    if (!PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        fail("cannot write " + path.string());
}

} // namespace

TestCertificates::TestCertificates()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-tls-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a modifiable string and
    // becomes the path afterwards.
    if (!mkdtemp(pattern.data()))
        fail("cannot create a temporary folder");
    directory_ = pattern;
    caFile_ = directory_ / "ca.pem";
    certificateFile_ = directory_ / "server.pem";
    keyFile_ = directory_ / "server.key";

    try {
        Key caKey = newKey();
        // The CA's key signs both certificates and is not written to disk; it is gone when this
        // block ends.
        Cert ca = newCertificate("Quill Test CA", caKey.get(), nullptr, caKey.get(), 1);
        Key serverKey = newKey();
        Cert server = newCertificate("localhost", serverKey.get(), ca.get(), caKey.get(), 2);
        writeCertificate(caFile_, ca.get());
        writeCertificate(certificateFile_, server.get());
        writeKey(keyFile_, serverKey.get());
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so the folder is
        // removed here before the error goes on.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        throw;
    }
}

TestCertificates::~TestCertificates()
{
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

const TestCertificates& TestCertificates::shared()
{
    static const TestCertificates instance;
    return instance;
}

void TestCertificates::trustSharedForProcess()
{
    // The final 1 replaces a value that the environment already has.
    setenv("CURL_CA_BUNDLE", shared().caFile().c_str(), 1);
}

} // namespace quill
