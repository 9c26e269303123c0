/*
 * Runs the URL loader against servers on loopback through both of its entries: contentsOfURL,
 * which blocks and yields a body or nothing, and sendAsynchronousRequest, which hands response,
 * data and error to a completion on a chosen queue. Most asynchronous cases go through send() and
 * then finished(), which runs the main thread's loop until the completion has filled a shared
 * Completed; its fields may be read only after that. Failures are checked three ways: by the
 * result, by the captured log and by how many requests reached the server.
 */
#include "FoundationTestSupport.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/threads/MainThreadWait.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/loading/URLLoader.h"
#include "support/FakeServer.h"
#include "support/ShortTransferLimits.h"
#include "support/SlowServer.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using quill::DispatchQueue;
using quill::Error;
using quill::FakeResponse;
using quill::FakeServer;
using quill::OperationQueue;
using quill::RecordedRequest;
using quill::RunLoop;
using quill::URLLoader;
using quill::URLRequest;
using quill::URLResponse;
using quill::test::LogCapture;

namespace {

// What a completion received, and where it ran.
struct Completed {
    // Set last by the completion and polled by finished(). The other fields are plain, so this
    // atomic store is what makes them visible to the test's thread when the completion ran on
    // another one.
    std::atomic<bool> done{false};
    std::optional<URLResponse> response;
    std::optional<std::string> data;
    std::optional<Error> error;
    bool onMainThread = false;
};

std::shared_ptr<Completed> send(const URLRequest& request, OperationQueue& queue = OperationQueue::mainQueue())
{
    // Shared with the completion, so a completion that arrives after a test has given up still
    // writes to live memory.
    auto result = std::make_shared<Completed>();
    URLLoader::sendAsynchronousRequest(request, queue,
                                       [result](std::optional<URLResponse> response, std::optional<std::string> data,
                                                std::optional<Error> error) {
                                           EXPECT_FALSE(result->done) << "completion ran twice";
                                           result->response = std::move(response);
                                           result->data = std::move(data);
                                           result->error = std::move(error);
                                           result->onMainThread = DispatchQueue::isMainThread();
                                           // Must stay the last assignment: a waiter may read the
                                           // other fields as soon as this is true.
                                           result->done = true;
                                       });
    return result;
}

// Runs the loop instead of blocking, because a completion sent to the main queue needs this very
// thread to run it. Gives false after 20 seconds, so callers assert on it before they touch the
// result.
bool finished(const std::shared_ptr<Completed>& c)
{
    return RunLoop::runUntil([&] { return c->done.load(); }, std::chrono::seconds(20));
}

// An address on loopback where nothing listens any more.
std::string closedAddress()
{
    // The address is built before the server is destroyed at the return, so it is well formed and
    // names a port that was in use a moment ago.
    FakeServer server;
    return server.url("/gone");
}

} // namespace

TEST(URLLoader, ContentsOfURLGivesTheBodyOfA2xxAnswerOnly)
{
    FakeServer server;
    server.respond("/thumb.jpg", FakeResponse::ok("\xff\xd8jpeg-bytes", "image/jpeg"));
    server.respond("/empty", FakeResponse::withStatus(204));
    server.respond("/missing", FakeResponse::withStatus(404, "not here"));
    server.respond("/broken", FakeResponse::withStatus(500, "oops"));
    server.respond("/moved", FakeResponse::redirect("/thumb.jpg"));
    server.respond("/loop", FakeResponse::redirect("/loop"));
    // The answer announces 1000 bytes but is dropped after 10. The load has to count as failed,
    // not hand over the part that arrived.
    server.respond("/cut", [] {
        FakeResponse r = FakeResponse::ok(std::string(1000, 'x'));
        r.dropAfter = 10;
        return r;
    }());

    // An empty string and nullopt mean different things here: the 204 answer is a success with no
    // bytes, a 404 is no result at all. The second row replaces the first four characters, "http",
    // by "HTTP", so the scheme has to match whatever its case.
    struct Case {
        std::string url;
        std::optional<std::string> expected;
    } cases[] = {
        {server.url("/thumb.jpg"), "\xff\xd8jpeg-bytes"},
        {"HTTP" + server.url("/thumb.jpg").substr(4), "\xff\xd8jpeg-bytes"},
        {server.url("/empty"), ""},
        {server.url("/moved"), "\xff\xd8jpeg-bytes"},
        {server.url("/missing"), std::nullopt},
        {server.url("/broken"), std::nullopt},
        {server.url("/loop"), std::nullopt},
        {server.url("/cut"), std::nullopt},
        {closedAddress(), std::nullopt},
        {"http://", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URLLoader::contentsOfURL(c.url), c.expected) << c.url;
    // The first request plus one for each redirect followed: with a limit of 5 the server would
    // see 6.
    EXPECT_EQ(server.requestCount("/loop"), std::size_t(URLLoader::kMaximumRedirects) + 1);
}

TEST(URLLoader, RefusesAddressesThatAreNotHttp)
{
    FakeServer server;
    server.respond("/x", FakeResponse::ok("x"));
    const std::string hostPort = server.baseUrl().substr(std::string("http://").size());
    // The last row is a good address with a space in front: it is refused as it stands, not
    // trimmed.
    const std::vector<std::string> refused = {"file:///etc/hostname", "ftp://" + hostPort + "/x",
                                              "gopher://" + hostPort + "/x", "data:,x", "/x", "",
                                              " " + server.url("/x")};
    for (const std::string& url : refused) {
        LogCapture log;
        EXPECT_EQ(URLLoader::contentsOfURL(url), std::nullopt) << url;
        EXPECT_TRUE(log.contains("not http or https") || log.contains("without an address")) << url;

        // The refusal is known without any network, yet it still has to arrive through the
        // completion on the main queue, like any other failure.
        auto c = send(URLRequest(url));
        ASSERT_TRUE(finished(c)) << url;
        EXPECT_TRUE(c->onMainThread);
        EXPECT_FALSE(c->response);
        EXPECT_FALSE(c->data);
        ASSERT_TRUE(c->error) << url;
        EXPECT_EQ(c->error->domain, "NSURLErrorDomain");
        EXPECT_LT(c->error->code, 0);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

// Unlike contentsOfURL, the asynchronous load reports a 404 as a response with its body, not as an
// error. The url is that of the last hop, after the 301 from /old.
TEST(URLLoader, AsynchronousSendGivesStatusHeadersAndBodyOnTheMainQueue)
{
    FakeServer server;
    FakeResponse missing = FakeResponse::withStatus(404, R"({"error":"not found"})");
    missing.headers = {{"X-Reply", "yes"}};
    server.respond("/api/v1/top", missing);
    server.respond("/old", FakeResponse::redirect("/api/v1/top", 301));

    auto c = send(URLRequest(server.url("/old")));
    ASSERT_TRUE(finished(c));
    EXPECT_TRUE(c->onMainThread);
    EXPECT_FALSE(c->error);
    ASSERT_TRUE(c->response);
    EXPECT_EQ(c->response->statusCode, 404);
    EXPECT_EQ(c->response->url, server.url("/api/v1/top"));
    EXPECT_EQ(c->data, R"({"error":"not found"})");
    // The header fields are those of the final answer only.
    auto has = [&](const std::string& name) {
        for (const auto& [n, v] : c->response->headerFields)
            if (n == name)
                return true;
        return false;
    };
    EXPECT_TRUE(has("X-Reply"));
    EXPECT_FALSE(has("Location"));
}

TEST(URLLoader, AsynchronousSendCarriesMethodBodyAndHeaders)
{
    FakeServer server;
    server.respond("/token", FakeResponse::ok("{}"));
    URLRequest request(server.url("/token"), "POST");
    // The length is given because the body holds a zero byte: without it the string would end
    // after 18 characters, and the "\0b" at the end would never be tested.
    request.body = std::string("grant_type=x&a=%20\0b", 20);
    request.setValue("Content-Type", "application/x-www-form-urlencoded");
    request.setValue("Accept", std::nullopt);           // removed
    request.setValue("X-Injected", "a\r\nEvil: yes"); // left out

    auto c = send(request);
    ASSERT_TRUE(finished(c));
    EXPECT_EQ(c->response->statusCode, 200);
    // An assertion, since the next line takes the first element.
    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedRequest r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, *request.body);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("Accept"), std::nullopt);
    // Both names are checked: the absent X-Injected shows that the whole field is left out rather
    // than cut at the line break, the absent Evil that the rest did not become a header of its
    // own.
    EXPECT_EQ(r.header("X-Injected"), std::nullopt);
    EXPECT_EQ(r.header("Evil"), std::nullopt);
}

TEST(URLLoader, TransportFailureGivesAnErrorAndNoSecretInTheLog)
{
    URLRequest request(closedAddress() + "?key=SECRETKEY&uid=7");
    // With this mark even the host has to stay out of the log, not just the query.
    request.urlIsSecret = true;
    LogCapture log;
    auto c = send(request);
    ASSERT_TRUE(finished(c));
    EXPECT_FALSE(c->response);
    EXPECT_FALSE(c->data);
    ASSERT_TRUE(c->error);
    EXPECT_EQ(c->error->domain, URLLoader::kErrorDomain);
    EXPECT_EQ(c->error->code, URLLoader::kErrorCannotConnectToHost);
    // Without a logged line the loop below would check nothing and pass.
    EXPECT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    }

    // Without the mark the address shows, but never its query.
    LogCapture plain;
    EXPECT_EQ(URLLoader::contentsOfURL(closedAddress() + "?token=T0KEN"), std::nullopt);
    EXPECT_TRUE(plain.contains("127.0.0.1"));
    EXPECT_FALSE(plain.contains("T0KEN"));
}

TEST(URLLoader, CompletionRunsAsAnOperationOfTheGivenQueue)
{
    FakeServer server;
    server.respond("/list", FakeResponse::ok("[1]"));
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    // While the queue is busy the completion cannot run, though the answer is in.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    // Takes the only slot of the queue, so whatever is added next has to wait until the gate
    // opens.
    queue.addOperation([gate] {
        std::unique_lock lock(gate->mutex);
        gate->cv.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
    });
    auto c = send(URLRequest(server.url("/list")), queue);
    ASSERT_TRUE(server.waitForRequests(1));
    // The count covers running and waiting operations: 1 for the gate and 1 for the completion.
    // Only once it reaches 2 does the check that the completion has not run mean anything.
    ASSERT_TRUE(RunLoop::runUntil([&] { return queue.operationCount() == 2; })); // the completion waits in the queue
    EXPECT_FALSE(c->done);
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->cv.notify_all();
    ASSERT_TRUE(finished(c));
    // The completion ran on a thread of the given queue, although the main thread was running its
    // loop meanwhile.
    EXPECT_FALSE(c->onMainThread);
    EXPECT_EQ(c->data, "[1]");
}

TEST(URLLoader, CompletionIsDroppedWhenItsQueueIsGone)
{
    FakeServer server;
    struct Release {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
    };
    // Held by value in the handler because locals are destroyed in reverse order: this pointer
    // goes before the server whose thread may still be using it.
    auto release = std::make_shared<Release>();
    server.respondWith("/slow", [release](const RecordedRequest&) { // on a server thread
        std::unique_lock lock(release->mutex);
        release->cv.wait_for(lock, std::chrono::seconds(20), [&] { return release->open; });
        return FakeResponse::ok("late");
    });
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto token = std::make_shared<int>(0);
    auto queue = std::make_unique<OperationQueue>();
    URLLoader::sendAsynchronousRequest(URLRequest(server.url("/slow")), *queue,
                                       [ran, token](auto, auto, auto) { *ran = true; });
    // The request must be in flight before the queue goes, and the handler holds the answer back
    // until after that, so the completion cannot have been queued earlier.
    ASSERT_TRUE(server.waitForRequests(1));
    queue.reset(); // the screen owning the queue went away
    {
        std::lock_guard lock(release->mutex);
        release->open = true;
    }
    release->cv.notify_all();
    // The completion holds a copy of the token, so a count of 1 means it has been destroyed. After
    // that it can no longer run, which makes the check of ran final.
    EXPECT_TRUE(RunLoop::runUntil([&] { return token.use_count() == 1; }, std::chrono::seconds(20)));
    EXPECT_FALSE(*ran);
}

TEST(URLLoader, HttpsIsVerifiedWithTheTrustStore)
{
    FakeServer trusted(FakeServer::Scheme::Https);
    trusted.respond("/.well-known/openid-configuration", FakeResponse::ok(R"({"token_endpoint":"x"})"));
    EXPECT_EQ(URLLoader::contentsOfURL(trusted.url("/.well-known/openid-configuration")),
              R"({"token_endpoint":"x"})");

    // A separate authority, absent from the trust store the loader uses, signs the second server.
    quill::TestCertificates otherAuthority;
    FakeServer untrusted(otherAuthority);
    untrusted.respond("/x", FakeResponse::ok("x"));
    EXPECT_EQ(URLLoader::contentsOfURL(untrusted.url("/x")), std::nullopt);
    auto c = send(URLRequest(untrusted.url("/x")));
    ASSERT_TRUE(finished(c));
    ASSERT_TRUE(c->error);
    EXPECT_TRUE(c->error->code == URLLoader::kErrorServerCertificateUntrusted
                || c->error->code == URLLoader::kErrorSecureConnectionFailed)
        << c->error->text();
    // Verification fails during the handshake, before any HTTP is sent, so neither of the two
    // loads shows up as a request.
    EXPECT_EQ(untrusted.requestCount(), 0u);
}

// Thumbnails, the discovery document and the most viewed list are held to the transport's
// limits: a server that never answers or floods the load ends it as a failure.
TEST(URLLoader, LoadsEndAtTheTransferLimits)
{
    quill::test::ShortTransferLimits limits; // 1 s to connect, 2 s without receiving, 4 s in all
    quill::SlowServer silent({quill::SlowServer::Mode::Silent});
    // 100 shifted left by 20 is 100 MiB, well over the 64 MiB at which a load is ended.
    quill::SlowServer flood({quill::SlowServer::Mode::Flood, {}, std::size_t(100) << 20, false});
    // The same silent server gives two causes. Over http the connection is made and then nothing
    // arrives, which is a stall; over https the handshake gets no reply, so the load times out
    // while still connecting.
    struct Case {
        std::string url;
        long code;
        const char* cause;
    } cases[] = {
        {silent.url("/vi/a/mqdefault.jpg"), URLLoader::kErrorTimedOut, "stalled"},
        {silent.url("/vi/a/mqdefault.jpg", "https"), URLLoader::kErrorTimedOut, "timed out"},
        {flood.url("/vi/b/mqdefault.jpg"), URLLoader::kErrorDataLengthExceedsMaximum, "larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        EXPECT_EQ(URLLoader::contentsOfURL(c.url + "?sqp=x"), std::nullopt);
        // The space after the address matters: the load was made with "?sqp=x" added, so this
        // matches only if the query was left out of the message.
        EXPECT_TRUE(log.contains("URL loading: request to " + c.url + " ") && log.contains(c.cause));

        auto completed = send(URLRequest(c.url));
        ASSERT_TRUE(finished(completed));
        ASSERT_TRUE(completed->error);
        EXPECT_EQ(completed->error->code, c.code);
        EXPECT_FALSE(completed->data);
    }
}

TEST(URLLoader, NeverFollowsARedirectFromHttpsToHttp)
{
    FakeServer https(FakeServer::Scheme::Https);
    FakeServer http;
    // The target would answer with a good image, so a redirect that was followed would show up as
    // a success and as a request counted here.
    http.respond("/vi/a/mqdefault.jpg", FakeResponse::ok("jpeg", "image/jpeg"));
    https.respond("/vi/a/mqdefault.jpg", FakeResponse::redirect(http.url("/vi/a/mqdefault.jpg")));
    LogCapture log;
    EXPECT_EQ(URLLoader::contentsOfURL(https.url("/vi/a/mqdefault.jpg")), std::nullopt);
    EXPECT_TRUE(log.contains("URL loading: request to " + https.url("/vi/a/mqdefault.jpg")
                             + " failed: redirect refused (from https to http)"));
    auto completed = send(URLRequest(https.url("/vi/a/mqdefault.jpg")));
    ASSERT_TRUE(finished(completed));
    ASSERT_TRUE(completed->error);
    EXPECT_EQ(completed->error->code, URLLoader::kErrorRedirectRefused);
    EXPECT_EQ(http.requestCount(), 0u);
}

namespace {
// At namespace scope because the hook is a plain function that receives only a bool. Atomic
// because the main thread sets it while the server's thread reads it.
std::atomic<bool> mainThreadWaiting{false};
void recordWait(bool waiting)
{
    mainThreadWaiting = waiting;
}
} // namespace

TEST(URLLoader, AWholeResourceLoadOnTheMainThreadIsAMainThreadWait)
{
    quill::MainThreadWait::setHook(recordWait);
    FakeServer server;
    std::atomic<bool> seen{false};
    server.respondWith("/.well-known/openid-configuration", [&](const RecordedRequest&) {
        // Sampled on the server's thread while the main thread is blocked in the load, the one
        // moment at which the wait can be observed.
        seen = mainThreadWaiting.load();
        return FakeResponse::ok("{}");
    });
    EXPECT_EQ(URLLoader::contentsOfURL(server.url("/.well-known/openid-configuration")), "{}");
    // The hook is shared by the whole process and has to be cleared for later tests. The check
    // above is an EXPECT, so its failure does not skip this line.
    quill::MainThreadWait::setHook(nullptr);
    EXPECT_TRUE(seen);
    // With seen true, the flag did go up; finding it down again shows that the end of the wait was
    // reported too.
    EXPECT_FALSE(mainThreadWaiting);
}
