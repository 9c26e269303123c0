#pragma once

// Small fixtures shared by the transport tests: a capture of the platform log and one call
// of the transport with both of its out-places filled beforehand, so that a test sees
// whether the call wrote them.
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quill::test {

// What one call returned and left in its places.
struct Outcome {
    std::optional<std::string> body;
    std::optional<Error> error;
    std::optional<URLResponse> response;

    bool errorUntouched() const { return error && error->domain == "untouched"; }
    bool isTransportError() const
    {
        return error && error->domain == "QuillNSURLConnectionDomain" && error->code == 9231 && error->description.empty();
    }
    bool responseUntouched() const { return response && response->statusCode == -1 && response->url == "untouched"; }
};

inline Outcome send(const URLRequest& request)
{
    Outcome outcome;
    outcome.error = Error{"untouched", 1, {}};
    outcome.response = URLResponse{"untouched", -1, {}};
    outcome.body = URLConnection::sendSynchronousRequest(request, &outcome.response, &outcome.error);
    return outcome;
}

inline URLRequest request(const std::string& url, const std::string& method = "GET")
{
    return URLRequest(url, method);
}

// The transport reads no configuration: a test's requests carry all it knows.
class TransportTest : public ::testing::Test {};

} // namespace quill::test
