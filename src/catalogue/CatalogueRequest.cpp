/*
 * Sends a request through the transport at most twice and returns the first body; if neither
 * attempt yields one, the user gets the alert and the caller gets nullopt.
 */
#include "catalogue/CatalogueRequest.h"

#include "catalogue/ServerErrorAlert.h"
#include "net/LogRedaction.h"
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"

namespace quill {
namespace {

constexpr int kAttempts = 2;

} // namespace

std::optional<std::string> CatalogueRequest::send(const URLRequest& request)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::optional<Error> error;
        std::optional<std::string> body;
        if (request.url)
            body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
        // The test is for presence, so an empty body still counts as success.
        if (body)
            return body;
        // Only a failure with another attempt to come is logged.
        if (attempt < kAttempts)
            Log::write(LogRedaction::redacted("Error = " + (error ? error->text() : std::string("(null)")), request.secrets));
    }
    ServerErrorAlert::show();
    return std::nullopt;
}

} // namespace quill
