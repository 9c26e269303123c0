#pragma once

#include <filesystem>
#include <string>

namespace quill {

// A certificate authority made for one test run and a server certificate it signed for
// "localhost", 127.0.0.1 and ::1, written as PEM files to a private temporary folder
// (mode 0700) that the destructor removes. Every instance has its own CA, so a server using
// another instance's certificate is untrusted by a client that trusts only shared().
class TestCertificates {
public:
    TestCertificates(); // throws std::runtime_error when OpenSSL or the file system fails
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::filesystem::path& directory() const { return directory_; }
    const std::filesystem::path& caFile() const { return caFile_; }                   // the CA certificate (PEM)
    const std::filesystem::path& certificateFile() const { return certificateFile_; } // the server's (PEM)
    const std::filesystem::path& keyFile() const { return keyFile_; }                 // its private key (PEM)

    // The process's own instance, made at first use and removed at exit. Thread-safe.
    static const TestCertificates& shared();

    // Points CURL_CA_BUNDLE at shared().caFile(). The trust store reads the variable at the
    // first TLS request of the process, so call this before any (the default test main does).
    static void trustSharedForProcess();

private:
    std::filesystem::path directory_;
    std::filesystem::path caFile_;
    std::filesystem::path certificateFile_;
    std::filesystem::path keyFile_;
};

} // namespace quill
