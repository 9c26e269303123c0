#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/loading/URLRequest.h"

#include <functional>
#include <optional>
#include <string>

namespace quill {

class OperationQueue;

// The platform's own URL loading (libcurl underneath), apart from the system's HTTP
// transport: the synchronous whole-resource load and the asynchronous send whose completion
// runs on an operation queue.
// - Only http and https addresses are fetched; any other is refused with a log line.
// - The rules every transfer of the process is held to (CurlTransfer): redirects (up to 30
//   hops, never from https to http, none away from a request's secret), the trust store,
//   the connect, stall and overall time limits (10 s, 15 s, 60 s, or the request's shorter
//   timeoutInterval) and the body size limit (64 MiB).
// - Each thread keeps one easy handle for its loads, so a burst of loads from the same host
//   reuses connections; DNS answers and TLS sessions are shared by all threads.
// - A failure's log line never carries an address's query, fragment or user information,
//   and a request marked urlIsSecret never has its address logged at all.
// Every function may be called from any thread.
class URLLoader {
public:
    URLLoader() = delete;

    using Completion = std::function<void(std::optional<URLResponse> response,
                                          std::optional<std::string> data,
                                          std::optional<Error> error)>;

    // One GET of the whole resource, blocking the calling thread: the body when the final
    // answer (after redirects) has a 2xx status (an empty body gives ""), nullopt for any
    // other status and for every failure. On the main thread it is a MainThreadWait.
    static std::optional<std::string> contentsOfURL(const std::string& url);

    // Loads the transport's libraries ahead of the first load, which would otherwise pay
    // for it; any thread, at any time.
    static void prepare();

    // Sends the request on a background thread and returns at once. completion runs once,
    // as an operation of queue (OperationQueue::mainQueue() for the main thread), with:
    // - an answer of any status: the response (final address, status code, header fields
    //   of the final answer) and data = the body; no error;
    // - a transport failure or a refused request: no response, no data, and an error of
    //   kErrorDomain with a negative code (kError...).
    // When the queue has been destroyed by the time the answer arrives, the completion is
    // dropped without running.
    static void sendAsynchronousRequest(const URLRequest& request, OperationQueue& queue,
                                        Completion completion);

    static constexpr const char* kErrorDomain = "NSURLErrorDomain";
    static constexpr long kErrorUnknown = -1;
    static constexpr long kErrorBadURL = -1000;
    static constexpr long kErrorTimedOut = -1001;
    static constexpr long kErrorUnsupportedURL = -1002;
    static constexpr long kErrorCannotFindHost = -1003;
    static constexpr long kErrorCannotConnectToHost = -1004;
    static constexpr long kErrorNetworkConnectionLost = -1005;
    static constexpr long kErrorHTTPTooManyRedirects = -1007;
    static constexpr long kErrorBadServerResponse = -1011;
    static constexpr long kErrorDataLengthExceedsMaximum = -1103;
    static constexpr long kErrorRedirectRefused = -1022; // the platform's code for a load its security rules refused
    static constexpr long kErrorSecureConnectionFailed = -1200;
    static constexpr long kErrorServerCertificateUntrusted = -1202;

    static constexpr long kMaximumRedirects = 30;
};

} // namespace quill
