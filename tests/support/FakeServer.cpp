/*
 * Runs a scripted HTTP or HTTPS server on loopback for tests of network clients. The constructor
 * binds a port and starts a listening thread; httplib then calls handle() on its worker threads,
 * which records the request, picks an answer, waits out its delay and writes it. Test threads
 * change the scripts and read the records through the public methods, with one mutex guarding both
 * sides. A condition variable announces new requests and shutdown, and destruction ends the delays
 * before joining the listening thread.
 */
#include "support/FakeServer.h"

#include "platform/foundation/threads/RunLoop.h"
#include "support/TestCertificates.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <thread>

namespace quill {
namespace {

// Sizes are compared first because string views need not end in a null character, and strncasecmp
// must not read beyond either one.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// httplib adds these to a request's headers itself; the client never sent them.
bool isAddedByHttplib(std::string_view name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Without a '?' find() gives npos, and substr() then returns the whole target.
std::string pathOf(std::string_view target)
{
    return std::string(target.substr(0, target.find('?')));
}

// Holds either a responder or a sequence; next is the index of the response to give to the
// following request.
struct Script {
    std::vector<FakeResponse> sequence;
    std::size_t next = 0;
    std::function<FakeResponse(const RecordedRequest&)> responder;
};

} // namespace

std::string RecordedRequest::path() const
{
    return pathOf(target);
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value;
    return std::nullopt;
}

FakeResponse FakeResponse::ok(std::string body, std::string contentType)
{
    FakeResponse response;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

FakeResponse FakeResponse::withStatus(int status, std::string body)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

FakeResponse FakeResponse::redirect(std::string location, int status)
{
    FakeResponse response;
    response.status = status;
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

// The mutex guards scripts, requests and stopping. The server, scheme and port are set by start()
// before the constructor returns and are read without it.
struct FakeServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::string scheme;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable changed; // a request arrived, or the server is stopping
    std::map<std::string, Script> scripts;
    std::vector<RecordedRequest> requests;
    bool stopping = false;

    ~Impl() { stop(); }
    void start(std::unique_ptr<httplib::Server> s, std::string schemeName);
    void stop();
    void handle(const httplib::Request& request, httplib::Response& response);
    FakeResponse answerFor(const RecordedRequest& request);
    static void write(const FakeResponse& answer, httplib::Response& response);
};

void FakeServer::Impl::start(std::unique_ptr<httplib::Server> s, std::string schemeName)
{
    server = std::move(s);
    scheme = std::move(schemeName);
    // An HTTPS server is invalid when, for example, its certificate or key cannot be loaded.
    if (!server->is_valid())
        throw std::runtime_error("fake server: cannot set up " + scheme);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);
    // One request per connection: httplib's stop() waits for every worker, and a worker
    // holding an idle keep-alive connection only notices after its keep-alive time-out (the
    // clients under test pool their connections). Answers say "Connection: close", so no
    // connection is left idle and stopping is prompt.
    server->set_keep_alive_max_count(1);
    // Headers and body go out in separate writes; without this, Nagle's rule and the
    // client's delayed acknowledgement add some 40 ms to every TLS response.
    server->set_tcp_nodelay(true);

    // Binding here rather than on the thread means the port is known, and its failure can be
    // thrown to the caller, before any serving begins.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("fake server: cannot bind 127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() only works on a running server; the socket already listens, so this is short.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("fake server: did not start");
        std::this_thread::yield();
    }
}

void FakeServer::Impl::stop()
{
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that a delayed handler cannot miss the change between testing the
        // flag and going to sleep.
        stopping = true;
    }
    changed.notify_all();
    // There is no thread to join when start() threw before creating it. Otherwise stopping the
    // server makes the listening call return, and the join then completes.
    if (thread.joinable()) {
        server->stop();
        thread.join();
    }
}

void FakeServer::Impl::handle(const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest recorded{request.method, request.target, {}, request.body};
    for (const auto& [name, value] : request.headers)
        if (!isAddedByHttplib(name))
            recorded.headers.emplace_back(name, value);
    {
        // Recorded before the answer is chosen, so a waiting test sees the request even while its
        // answer is still delayed.
        std::lock_guard lock(mutex);
        requests.push_back(recorded);
    }
    changed.notify_all();

    FakeResponse answer = answerFor(recorded);
    if (answer.delay.count() > 0) {
        std::unique_lock lock(mutex);
        // The wait releases the mutex, so other requests are still recorded meanwhile. Their
        // notifications wake this handler too, but the predicate sends it back to sleep until the
        // delay ends or the server stops.
        changed.wait_for(lock, answer.delay, [this] { return stopping; });
    }
    write(answer, response);
}

FakeResponse FakeServer::Impl::answerFor(const RecordedRequest& request)
{
    std::function<FakeResponse(const RecordedRequest&)> responder;
    {
        std::lock_guard lock(mutex);
        // A request for "/a?b=1" prefers a script under that exact target and falls back to one
        // under "/a".
        auto it = scripts.find(request.target);
        if (it == scripts.end())
            it = scripts.find(request.path());
        if (it == scripts.end())
            return FakeResponse::withStatus(404);
        Script& script = it->second;
        if (!script.responder) {
            if (script.sequence.empty())
                return FakeResponse::withStatus(404);
            FakeResponse answer = script.sequence[script.next];
            // Stays on the last index: with three responses next goes 0, 1, 2, 2, so the third one
            // repeats.
            script.next = std::min(script.next + 1, script.sequence.size() - 1);
            return answer;
        }
        // Copied so that it can be called after the mutex is released. A responder may then use
        // the server's own methods without deadlock, and a slow one does not hold up other
        // requests.
        responder = script.responder;
    }
    return responder(request);
}

void FakeServer::Impl::write(const FakeResponse& answer, httplib::Response& response)
{
    response.status = answer.status;
    std::string contentType = answer.contentType;
    for (const auto& [name, value] : answer.headers) {
        // Held back from the other headers because the content calls below take the type as an
        // argument and set that header themselves.
        if (sameName(name, "Content-Type"))
            contentType = value;
        else
            response.set_header(name, value);
    }
    if (answer.dropAfter) {
        // Shared with the provider, which httplib calls after this function has returned and the
        // answer is gone.
        auto body = std::make_shared<std::string>(answer.body);
        // For a 10-byte body and dropAfter 4, a length of 10 is announced and 4 bytes are written;
        // the next call has offset 4 and gives up. A dropAfter beyond the body is cut to its size,
        // so everything is sent.
        const std::size_t keep = std::min(*answer.dropAfter, body->size());
        response.set_content_provider(body->size(), contentType,
            [body, keep](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset >= keep)
                    return false; // httplib closes the connection when the provider gives up
                sink.write(body->data() + offset, std::min(length, keep - offset));
                return true;
            });
    } else if (!answer.body.empty()) {
        response.set_content(answer.body, contentType);
    }
}

FakeServer::FakeServer(Scheme scheme) : impl_(std::make_unique<Impl>())
{
    if (scheme == Scheme::Https) {
        const TestCertificates& certificates = TestCertificates::shared();
        impl_->start(std::make_unique<httplib::SSLServer>(certificates.certificateFile().c_str(),
                                                          certificates.keyFile().c_str()),
                     "https");
    } else {
        impl_->start(std::make_unique<httplib::Server>(), "http");
    }
}

FakeServer::FakeServer(const TestCertificates& certificates) : impl_(std::make_unique<Impl>())
{
    impl_->start(std::make_unique<httplib::SSLServer>(certificates.certificateFile().c_str(),
                                                      certificates.keyFile().c_str()),
                 "https");
}

// Defined here, where Impl is complete; destroying it runs stop().
FakeServer::~FakeServer() = default;

std::string FakeServer::baseUrl() const
{
    return impl_->scheme + "://127.0.0.1:" + std::to_string(impl_->port);
}

std::string FakeServer::url(std::string_view path) const
{
    return baseUrl() + std::string(path);
}

int FakeServer::port() const
{
    return impl_->port;
}

void FakeServer::respond(const std::string& path, std::vector<FakeResponse> sequence)
{
    std::lock_guard lock(impl_->mutex);
    // A new script starts at its first response, even if the old one was partly used. An empty
    // sequence leads to 404.
    impl_->scripts[path] = Script{std::move(sequence), 0, {}};
}

void FakeServer::respond(const std::string& path, FakeResponse response)
{
    respond(path, std::vector<FakeResponse>{std::move(response)});
}

void FakeServer::respondWith(const std::string& path, std::function<FakeResponse(const RecordedRequest&)> responder)
{
    std::lock_guard lock(impl_->mutex);
    impl_->scripts[path] = Script{{}, 0, std::move(responder)};
}

std::vector<RecordedRequest> FakeServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::size_t FakeServer::requestCount(const std::string& path) const
{
    // After requests for "/a?x=1" and "/a?x=2", "/a" counts 2 and "/a?x=1" counts 1.
    const bool withQuery = path.find('?') != std::string::npos;
    std::lock_guard lock(impl_->mutex);
    return static_cast<std::size_t>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
        [&](const RecordedRequest& r) { return withQuery ? r.target == path : r.path() == path; }));
}

std::size_t FakeServer::requestCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

bool FakeServer::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    QCoreApplication* app = QCoreApplication::instance();
    // Blocking the main thread would stall any client work that needs its event loop. The mutex is
    // not held here, since requestCount() locks it itself.
    if (app && QThread::currentThread() == app->thread())
        return RunLoop::runUntil([&] { return requestCount() >= n; }, timeout);
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= n; });
}

} // namespace quill
