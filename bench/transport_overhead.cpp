// The transport against a bare libcurl loop: the same GET of a 4 KB JSON body from a
// loopback HTTP server, a new easy handle per request in both. Rounds alternate between
// the two (and which goes first) so that load on the machine falls on both alike; the
// figure is the median over rounds of (transport time / bare time). Target: <= 1.05.
// The log is silenced: its write is part of the transport but must not dominate.
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"
#include "support/FakeServer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quill;

namespace {

constexpr int kRounds = 31;
constexpr int kRequestsPerRound = 100;
constexpr std::size_t kBodySize = 4096;

using Clock = std::chrono::steady_clock;

std::size_t append(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// What a plain libcurl client does for the same request.
std::string bareGet(const std::string& url)
{
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return result == CURLE_OK && status == 200 ? body : std::string();
}

std::string transportGet(const std::string& url)
{
    return URLConnection::sendSynchronousRequest(URLRequest(url), nullptr, nullptr).value_or(std::string());
}

// Seconds per request over one batch; exits when an answer is wrong, so that failures are
// never measured as speed.
template <typename Get>
double batch(Get get, const std::string& url)
{
    const auto start = Clock::now();
    for (int i = 0; i < kRequestsPerRound; ++i) {
        if (get(url).size() != kBodySize) {
            std::fprintf(stderr, "unexpected answer from %s\n", url.c_str());
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / kRequestsPerRound;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    Log::setQuiet(true);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    std::string body = "[";
    while (body.size() < kBodySize - 1)
        body += R"({"videoId":"abcdefghijk","title":"A video","viewCount":12345},)";
    body.resize(kBodySize - 1);
    body += "]";

    FakeServer server;
    server.respond("/api/v1/trending", FakeResponse::ok(body));
    const std::string url = server.url("/api/v1/trending");

    batch(transportGet, url); // warm-up
    batch(bareGet, url);

    std::vector<double> transport, bare, ratios;
    for (int round = 0; round < kRounds; ++round) {
        double t, b;
        if (round % 2) {
            t = batch(transportGet, url);
            b = batch(bareGet, url);
        } else {
            b = batch(bareGet, url);
            t = batch(transportGet, url);
        }
        transport.push_back(t);
        bare.push_back(b);
        ratios.push_back(t / b);
    }

    std::printf("GET of a %zu-byte body on loopback HTTP, new handle per request, %d rounds x %d requests\n",
                kBodySize, kRounds, kRequestsPerRound);
    std::printf("  transport   median %8.1f us/request\n", median(transport) * 1e6);
    std::printf("  bare libcurl median %7.1f us/request\n", median(bare) * 1e6);
    std::printf("  median ratio transport/bare: %.3f (target <= 1.05)\n", median(ratios));
    return 0;
}
