// The cost of trust for a new-handle HTTPS request on loopback, through the transport:
//  - "full": trusting the system CA bundle plus the test CA (one concatenated file);
//  - "one":  trusting a bundle of just the test CA.
// The trust store parses its bundle once per process, so each measurement runs in a fresh
// child process; its first request (which parses the bundle) is reported apart from the
// median of the requests after it. Children of the kinds alternate over several rounds, and
// the figures are medians over rounds. Target: full / one <= 1.3.
// For the record, "naive" is a bare libcurl request with CURLOPT_CAINFO = the full bundle,
// which libcurl 7.88 re-reads for every new handle.
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"
#include "support/FakeServer.h"
#include "support/TestCertificates.h"

#include <curl/curl.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace quill;

namespace {

constexpr int kRounds = 7;
constexpr int kRequestsPerChild = 40;
constexpr const char* kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

enum class Kind { Full, One, Naive };
constexpr std::array<Kind, 3> kKinds = {Kind::Full, Kind::One, Kind::Naive};

using Clock = std::chrono::steady_clock;

struct Figures {
    double first = 0;  // seconds
    double median = 0; // seconds per request after the first
};

std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

bool naiveGet(const std::string& url, const std::string& bundle)
{
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, bundle.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    long status = 0;
    const bool ok = curl_easy_perform(curl) == CURLE_OK &&
                    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    curl_easy_cleanup(curl);
    return ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// In a fresh child: the requests of one kind against a server with the test certificate.
Figures measure(Kind kind, const TestCertificates& certificates, const std::string& fullBundle)
{
    setenv("CURL_CA_BUNDLE", kind == Kind::One ? certificates.caFile().c_str() : fullBundle.c_str(), 1);
    FakeServer server(certificates);
    server.respond("/api/v1/videos/abc", FakeResponse::ok(R"({"videoId":"abc"})"));
    const std::string url = server.url("/api/v1/videos/abc");
    auto get = [&] {
        if (kind == Kind::Naive)
            return naiveGet(url, fullBundle);
        return URLConnection::sendSynchronousRequest(URLRequest(url), nullptr, nullptr).has_value();
    };

    Figures figures;
    std::vector<double> times;
    for (int i = 0; i <= kRequestsPerChild; ++i) {
        const auto start = Clock::now();
        if (!get()) {
            std::fprintf(stderr, "request failed\n");
            std::_Exit(1);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (i == 0)
            figures.first = seconds;
        else
            times.push_back(seconds);
    }
    figures.median = median(times);
    return figures;
}

// Runs measure() in a child process (so that it parses its bundle afresh) and returns its
// figures. The parent starts no thread, so forking is safe.
Figures inChild(Kind kind, const TestCertificates& certificates, const std::string& fullBundle)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures figures = measure(kind, certificates, fullBundle);
        const bool written = write(fds[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        std::_Exit(written ? 0 : 1); // the parent owns the certificate files
    }
    close(fds[1]);
    Figures figures;
    const bool read_ = read(fds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!read_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "measuring child failed\n");
        std::exit(1);
    }
    return figures;
}

} // namespace

int main()
{
    Log::setQuiet(true);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    TestCertificates certificates;
    const std::string fullBundle = (certificates.directory() / "full-bundle.pem").string();
    {
        std::ofstream out(fullBundle, std::ios::binary);
        out << std::ifstream(kSystemBundle, std::ios::binary).rdbuf();
        out << '\n' << std::ifstream(certificates.caFile(), std::ios::binary).rdbuf();
    }

    std::array<std::vector<double>, 3> firsts, medians;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            const std::size_t index = (k + round) % kKinds.size(); // rotate which goes first
            Figures figures = inChild(kKinds[index], certificates, fullBundle);
            firsts[index].push_back(figures.first);
            medians[index].push_back(figures.median);
        }
    }

    const char* names[] = {"transport, full bundle + test CA", "transport, test CA only         ",
                           "naive libcurl, CAINFO = full     "};
    std::printf("new-handle HTTPS GET on loopback; %d rounds of a fresh process per kind, %d requests each\n",
                kRounds, kRequestsPerChild);
    std::printf("  (system bundle: %zu bytes)\n", static_cast<std::size_t>(std::filesystem::file_size(kSystemBundle)));
    for (std::size_t k = 0; k < kKinds.size(); ++k)
        std::printf("  %s  median %7.2f ms/request   first request %7.2f ms\n", names[k],
                    median(medians[k]) * 1e3, median(firsts[k]) * 1e3);
    std::printf("  ratio full / one: %.3f (target <= 1.3)\n", median(medians[0]) / median(medians[1]));
    std::printf("  ratio naive / one: %.2f\n", median(medians[2]) / median(medians[1]));
    return 0;
}
