#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

class TestCertificates;

// One request as the fake server received it.
struct RecordedRequest {
    std::string method;
    std::string target; // path with query, exactly as sent ("/api/v1/search?q=a%20b")
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The path without the query.
    std::string path() const;
    // The first value of a header, by case-insensitive name.
    std::optional<std::string> header(std::string_view name) const;
};

// One scripted answer.
struct FakeResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; // sent as given
    std::string body;
    std::string contentType = "application/json"; // used when headers hold no Content-Type
    std::chrono::milliseconds delay{0}; // waited before answering (cut short when the server stops)
    // Drop the connection mid-body: announce Content-Length = body.size(), send only this
    // many bytes of the body, then close.
    std::optional<std::size_t> dropAfter;

    static FakeResponse ok(std::string body, std::string contentType = "application/json");
    static FakeResponse withStatus(int status, std::string body = {});
    static FakeResponse redirect(std::string location, int status = 302);
};

// A programmable HTTP or HTTPS server on 127.0.0.1 and a free port, serving on its own
// threads from construction to destruction. It records every request and answers by a
// script per path: the target as sent (path and query) is looked up first, then the path
// alone; an unscripted path answers 404 with an empty body. A script is a sequence of
// responses used in order, the last one repeating. Each connection carries one request
// (answers say "Connection: close"), so no idle connection delays destruction. Every member
// is thread-safe.
class FakeServer {
public:
    enum class Scheme { Http, Https };

    // HTTP, or HTTPS with TestCertificates::shared().
    explicit FakeServer(Scheme scheme = Scheme::Http);
    // HTTPS with these certificates (kept alive by the caller for the server's lifetime).
    explicit FakeServer(const TestCertificates& certificates);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", without a trailing slash.
    std::string baseUrl() const;
    // baseUrl() + path (path begins with '/').
    std::string url(std::string_view path) const;
    int port() const;

    // Replaces the script of a path ("/a" or "/a?b=c").
    void respond(const std::string& path, std::vector<FakeResponse> sequence);
    void respond(const std::string& path, FakeResponse response);
    // Answers a path by calling responder for each request (on a server thread).
    void respondWith(const std::string& path, std::function<FakeResponse(const RecordedRequest&)> responder);

    // Every request received so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    // How many requests were received for this path: a path with a query counts requests
    // with exactly that target; a path without one counts every query on that path.
    std::size_t requestCount(const std::string& path) const;
    std::size_t requestCount() const;
    // Waits until at least n requests arrived (for any path); false when the timeout passed
    // first. On the main thread of a Qt application it runs the event loop meanwhile.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quill
