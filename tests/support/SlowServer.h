#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace quill {

// A loopback peer that misbehaves below HTTP, for the transfer limits: it listens on
// 127.0.0.1 and a free port and, for every connection it accepts, on its own thread:
// - Silent: reads whatever comes and never answers (not even a TLS handshake);
// - Trickle: reads the request, sends a 200 header announcing a large body, then one body
//   byte every `interval`;
// - Flood: reads the request, sends a 200 header (with or without Content-Length), then
//   `floodBytes` body bytes as fast as the client takes them.
// Each stops as soon as the client closes, and all stop (promptly) at destruction.
// Every member is thread-safe.
class SlowServer {
public:
    enum class Mode { Silent, Trickle, Flood };
    struct Options {
        Mode mode = Mode::Silent;
        std::chrono::milliseconds interval{10'000}; // Trickle
        std::size_t floodBytes = std::size_t(100) << 20; // Flood
        bool announceLength = true;                   // Flood: send Content-Length
    };

    explicit SlowServer(Options options);
    ~SlowServer();
    SlowServer(const SlowServer&) = delete;
    SlowServer& operator=(const SlowServer&) = delete;

    // "http://127.0.0.1:PORT" + path; "https://..." for a client that should speak TLS to it.
    std::string url(const std::string& path, const char* scheme = "http") const;
    std::size_t connections() const;
    // Body bytes sent so far, over all connections.
    std::size_t bytesSent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quill
