#pragma once

#include "platform/foundation/loading/CurlLibrary.h"
#include "platform/foundation/loading/URL.h"
#include "platform/foundation/loading/URLRequest.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quill {

// The libcurl set-up that every HTTP path shares (the system's transport and the platform's
// URL loading): the rules are held here once, the two interfaces keep only their own
// contracts (methods, header lines, status handling, log lines).
//
// What one transfer is held to:
// - http and https only; redirects followed up to 30 hops, but never from https to http;
//   a request that carries a secret (URLRequest::carriesSecret) follows no redirect to
//   another origin than the one it was addressed to, nor one that would send its body again
//   (307 and 308; 301 and 302 of an upload);
// - TLS peers and host names verified with the process's trust store (TrustStore);
// - a connection not made within limits().connect, nothing received for limits().stall, or
//   the whole transfer (redirects included) past limits().total: it ends as a failure;
// - a body larger than limits().maximumBody is not received: the transfer fails;
// - no signals (any thread).
//
// One transfer on one thread: construct it on a handle, add the interface's own options,
// perform(). The object must outlive perform(); the handle stays the caller's.
class CurlTransfer {
public:
    struct Limits {
        std::chrono::milliseconds connect{10'000};
        std::chrono::milliseconds stall{15'000}; // checked about once a second
        std::chrono::milliseconds total{60'000};
        std::size_t maximumBody = std::size_t(64) << 20;
    };
    // The limits transfers start with from now on (the defaults above unless set). Tests
    // shorten them; any thread.
    static Limits limits();
    static void setLimits(const Limits& limits);

    static constexpr long kMaximumRedirects = 30;

    // Why a transfer failed, as far as the rules above are concerned.
    enum class Failure { None, TimedOut, Stalled, TooLarge, RedirectRefused, Other };
    // How the request's body travels: as POST fields (libcurl turns the request into a GET
    // without body on 301, 302 and 303) or as an upload (sent again on 301, 302, 307, 308).
    enum class Body { None, Post, Upload };

    // Where received body bytes go, libcurl's write-callback signature: returns the count
    // taken; fewer fails the transfer.
    using BodySink = std::size_t (*)(void* data, std::size_t size, std::size_t count, void* context);

    // Sets the request's address (when it has one) and every rule above on curl.
    CurlTransfer(CURL* curl, const URLRequest& request, BodySink sink, void* sinkContext);
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The interface says how it sends the body (None unless told).
    void setBody(Body body) { body_ = body; }

    CURLcode perform();

    // After perform(): why it failed, and the log line that says so with the address
    // (URLRequest::addressForLog); "" for None and Other.
    Failure failure() const { return failure_; }
    std::string failureLine() const;
    // The header fields of the latest answer (after redirects), names as sent.
    std::vector<std::pair<std::string, std::string>>& headerFields() { return headers_; }

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);
    bool headerLine(std::string_view line);
    // The reason a redirect to location_ is refused, or "" when it may be followed.
    std::string redirectRefusal() const;

    CURL* curl_;
    const URLRequest& request_;
    std::optional<URL> address_;
    BodySink sink_;
    void* sinkContext_;
    Limits limits_;
    Body body_ = Body::None;

    std::size_t received_ = 0;
    curl_off_t progressSeen_ = -1; // downloaded + uploaded at the latest progress call
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastActivity_;
    std::chrono::steady_clock::duration elapsed_{};

    long status_ = 0; // of the answer whose header lines are arriving
    std::string location_;
    std::vector<std::pair<std::string, std::string>> headers_;

    Failure failure_ = Failure::None;
    std::string refusal_;
};

} // namespace quill
