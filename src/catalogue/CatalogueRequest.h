#pragma once

#include "platform/foundation/loading/URLRequest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The exchange both catalogue clients share: a request sent through the transport, one
// immediate retry, and the server-error alert after the second failure. Class functions
// only; runs on the caller's thread and blocks it.
class CatalogueRequest {
public:
    CatalogueRequest() = delete;

    // Sends request; when no body comes back (a transport failure or a status other than
    // 200) writes "Error = %@" with the error, or "(null)" when there was none, and sends it
    // once more. Returns the first body received. After two failures shows the server-error
    // alert (ServerErrorAlert::show) and returns nullopt.
    // A request without a URL is not sent; each attempt counts as failed.
    // Every non-empty text of request.secrets is replaced by "<redacted>" in the lines
    // written here (the transport leaves out a URL holding one).
    static std::optional<std::string> send(const URLRequest& request);
};

} // namespace quill
