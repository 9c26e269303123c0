// The favourites' resolving pass over many ids against a loopback HTTPS instance (the test
// CA trusted) that answers each request after a delay, one video record of about 20 KB per
// id. The delay stands for what a request waits on beyond this machine's own work: a
// network's round trip, or a server that answers slowly (about 40 ms of the 47 ms per id
// measured against a loopback instance whose answers waited on Nagle's rule); with no delay
// the figures measure the CPU work of the TLS handshakes alone, on both ends.
//  - one by one: DirectPlayback::getVideoJSON for each id in turn on the main thread, as the
//    pass used to run (the window frozen all along);
//  - batch: VideoRecordBatch::resolve, up to 8 requests at a time off the main thread,
//    timed until its records are back on the main queue.
// The two alternate over 3 rounds; the medians and their ratio are printed (target: batch
// at most a sixth of one by one).
//
//   favorites_resolving [IDS [DELAY_MS]]      (1000 ids, 40 ms by default)
#include "playback/DirectPlayback.h"
#include "playback/VideoRecordBatch.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "settings/AppConfig.h"
#include "support/FakeServer.h"
#include "support/TestCertificates.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quill;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 3;

// An Invidious video record of about 20 KB (a real one is 15-40 KB): its stream lists carry
// long signed addresses.
std::string record(const std::string& id)
{
    std::string formats;
    for (int i = 0; i < 24; ++i) {
        formats += std::string(i ? "," : "") + R"({"itag":")" + std::to_string(i) + R"(","type":"video/mp4","url":"https://)"
            + "rr1---sn-example.googlevideo.com/videoplayback?expire=1700000000&id=" + id + "&itag="
            + std::to_string(i) + "&sig=" + std::string(600, 'x') + "\"}";
    }
    return R"({"type":"video","videoId":")" + id + R"(","title":"Favourite )" + id
        + R"(","author":"Channel","lengthSeconds":300,"viewCount":123456,"videoThumbnails":[{"url":"https://i.example/vi/)"
        + id + R"(/mq.jpg"},{"url":"b"},{"url":"c"},{"url":"d"}],"adaptiveFormats":[)" + formats + "]}";
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double oneByOne(const std::vector<std::string>& ids)
{
    const auto start = Clock::now();
    std::size_t got = 0;
    for (const std::string& id : ids)
        got += DirectPlayback::getVideoJSON(id).has_value();
    if (got != ids.size())
        std::fprintf(stderr, "favorites_resolving: %zu of %zu records\n", got, ids.size());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double batch(const std::vector<std::string>& ids)
{
    const auto start = Clock::now();
    bool done = false;
    std::size_t got = 0;
    VideoRecordBatch::resolve(ids, [&](VideoRecordBatch::Records records) {
        for (const auto& r : records)
            got += r.has_value();
        done = true;
    });
    RunLoop::runUntil([&] { return done; }, std::chrono::minutes(10));
    if (got != ids.size())
        std::fprintf(stderr, "favorites_resolving: %zu of %zu records\n", got, ids.size());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int delayMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 40;
    QCoreApplication app(argc, argv);
    Log::setQuiet(true);
    TestCertificates::trustSharedForProcess();
    FakeServer server(FakeServer::Scheme::Https);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back("fav" + std::to_string(i));
        FakeResponse answer = FakeResponse::ok(record(ids.back()));
        answer.delay = std::chrono::milliseconds(delayMs);
        server.respond("/api/v1/videos/" + ids.back(), answer);
    }
    Config config = AppConfig::defaults();
    config.setValue(AppConfig::kFixedInvidiousBase, server.baseUrl());
    AppConfig::setShared(std::move(config));

    // Warm-up: the trust store, libcurl, the pool's threads.
    const std::vector<std::string> few(ids.begin(), ids.begin() + std::min<std::ptrdiff_t>(16, count));
    oneByOne(few);
    batch(few);

    std::vector<double> serial, parallel;
    for (int round = 0; round < kRounds; ++round) {
        serial.push_back(oneByOne(ids));
        parallel.push_back(batch(ids));
    }
    const double s = median(serial);
    const double p = median(parallel);
    std::printf("favorites_resolving: %d ids over loopback HTTPS answered after %d ms, %d rounds (medians)\n",
                count, delayMs, kRounds);
    std::printf("  one by one on the main thread: %8.2f s  (%.1f ms per id)\n", s, 1000 * s / count);
    std::printf("  batch, %zu at a time:           %8.2f s  (%.1f ms per id)\n", VideoRecordBatch::kConcurrentRequests,
                p, 1000 * p / count);
    std::printf("  batch / one by one: %.3f (target <= 0.167, a sixth)\n", p / s);
    return 0;
}
