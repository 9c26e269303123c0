// Which authorities the transport trusts. The trust store reads its bundle once per process,
// so each case runs in a fresh process (a death test that exits with 0 when trusted).
#include "net/URLConnection.h"
#include "support/FakeServer.h"
#include "support/TestCertificates.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quill::test {
namespace {

constexpr int kTrusted = 0;
constexpr int kRejected = 1;

bool fetchesFrom(const FakeServer& server)
{
    return URLConnection::sendSynchronousRequest(URLRequest(server.url("/")), nullptr, nullptr) == "hello";
}

void setOrUnset(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

enum class Bundle { None, TestCa, OtherCa, Missing };

struct TrustCase {
    const char* name;
    Bundle curlCaBundle;
    Bundle sslCertFile;
    int expected;
};

// In the child: sets the variables, then fetches from an HTTPS server using the shared test
// certificate, and exits with kTrusted or kRejected.
[[noreturn]] void fetchInFreshProcess(const TrustCase& c)
{
    int outcome = kRejected;
    {
        TestCertificates other;
        auto path = [&](Bundle b) -> std::optional<std::string> {
            switch (b) {
            case Bundle::None: return std::nullopt;
            case Bundle::TestCa: return TestCertificates::shared().caFile().string();
            case Bundle::OtherCa: return other.caFile().string();
            case Bundle::Missing: return (other.directory() / "missing.pem").string();
            }
            return std::nullopt;
        };
        setOrUnset("CURL_CA_BUNDLE", path(c.curlCaBundle));
        setOrUnset("SSL_CERT_FILE", path(c.sslCertFile));
        FakeServer server(FakeServer::Scheme::Https);
        server.respond("/", FakeResponse::ok("hello"));
        outcome = fetchesFrom(server) ? kTrusted : kRejected;
    }
    std::exit(outcome);
}

TEST(Trust, TakesTheBundleFromCurlCaBundleElseSslCertFileElseTheSystem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TrustCase cases[] = {
        {"CURL_CA_BUNDLE", Bundle::TestCa, Bundle::None, kTrusted},
        {"SSL_CERT_FILE", Bundle::None, Bundle::TestCa, kTrusted},
        {"CURL_CA_BUNDLE before SSL_CERT_FILE", Bundle::OtherCa, Bundle::TestCa, kRejected},
        {"the system bundle", Bundle::None, Bundle::None, kRejected},
        {"an unreadable bundle trusts nobody", Bundle::Missing, Bundle::None, kRejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(fetchInFreshProcess(c), ::testing::ExitedWithCode(c.expected), "");
    }
}

// After the first request the bundle file is no longer needed: a new handle does not read it.
[[noreturn]] void fetchTwiceRemovingTheBundleBetween()
{
    bool bothTrusted = false;
    {
        TestCertificates certificates;
        const std::filesystem::path copy = certificates.directory() / "bundle.pem";
        std::filesystem::copy_file(certificates.caFile(), copy);
        setenv("CURL_CA_BUNDLE", copy.c_str(), 1);
        FakeServer server(certificates);
        server.respond("/", FakeResponse::ok("hello"));
        const bool first = fetchesFrom(server);
        std::filesystem::remove(copy);
        setenv("CURL_CA_BUNDLE", "/nonexistent.pem", 1);
        bothTrusted = first && fetchesFrom(server);
    }
    std::exit(bothTrusted ? kTrusted : kRejected);
}

TEST(Trust, ReadsTheBundleOnceForTheWholeProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fetchTwiceRemovingTheBundleBetween(), ::testing::ExitedWithCode(kTrusted), "");
}

} // namespace
} // namespace quill::test
