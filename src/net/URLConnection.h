#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/loading/URLRequest.h"

#include <optional>
#include <string>

namespace quill {

// The synchronous URL-loading call, carried out with libcurl over OpenSSL, under the rules
// every transfer of the process is held to (CurlTransfer): no connection within 10 s,
// nothing received for 15 s, more than 60 s in all, or a body over 64 MiB end the call as a
// libcurl failure with a log line naming the cause; redirects never go from https to http,
// nor away from a request's secret.
class URLConnection {
public:
    URLConnection() = delete;

    // One blocking request/response exchange. Returns the body when, and only when, the
    // server answered 200 (an empty body gives an empty string); otherwise nullopt. The
    // response place is never written. On a libcurl failure (only then), *error becomes
    // "QuillNSURLConnectionDomain" / 9231 when error is given. Any thread; on the main thread
    // the call is a MainThreadWait (the window shows the busy pointer).
    static std::optional<std::string> sendSynchronousRequest(const URLRequest& request,
                                                             std::optional<URLResponse>* response,
                                                             std::optional<Error>* error);

    static constexpr const char* kErrorDomain = "QuillNSURLConnectionDomain";
    static constexpr long kErrorCode = 9231;
};

} // namespace quill
