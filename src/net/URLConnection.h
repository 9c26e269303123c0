#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"

#include <optional>
#include <string>

namespace quill {

// The synchronous URL-loading call, carried out with libcurl over OpenSSL.
class URLConnection {
public:
    URLConnection() = delete;

    // One blocking request/response exchange. Returns the body when, and only when, the
    // server answered 200 (an empty body gives an empty string); otherwise nullopt. The
    // response place is never written. On a libcurl failure (only then), *error becomes
    // "QuillNSURLConnectionDomain" / 9231 when error is given. Any thread.
    static std::optional<std::string> sendSynchronousRequest(const URLRequest& request,
                                                             std::optional<URLResponse>* response,
                                                             std::optional<Error>* error);

    static constexpr const char* kErrorDomain = "QuillNSURLConnectionDomain";
    static constexpr long kErrorCode = 9231;
};

} // namespace quill
