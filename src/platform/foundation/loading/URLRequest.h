#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

// A URL request, read by the loaders. Header fields keep their order; a field whose value is
// nullopt is the "null object" form (the transport sends "Name:" to suppress that header).
struct URLRequest {
    std::optional<std::string> url; // absent: a request without URL
    std::string method = "GET";
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::optional<std::string>>> headerFields;
    // The URL carries a secret (an API key): loaders never write it to the log.
    bool urlIsSecret = false;
    // Texts that must never reach the log (an API key, a token): the transport writes no URL
    // holding one, as given or percent-decoded, and the catalogue redacts them from its lines.
    // Naming them also marks the request as carrying a secret (see carriesSecret).
    std::vector<std::string> secrets;
    // The longest the whole exchange may take, in seconds; 0 leaves the transport's own limits.
    // A request that runs out of time fails as a transport failure.
    double timeoutInterval = 0;

    URLRequest() = default;
    explicit URLRequest(std::string u, std::string m = "GET") : url(std::move(u)), method(std::move(m)) {}

    void setValue(std::string field, std::optional<std::string> value)
    {
        headerFields.emplace_back(std::move(field), std::move(value));
    }

    // The request carries a secret (in its address, a header or its body): urlIsSecret, or a
    // non-empty text in secrets. Such a request follows no redirect to another origin, and
    // none that would send its body again (see CurlTransfer).
    bool carriesSecret() const;
    // text holds one of secrets, as given or percent-decoded.
    bool holdsSecret(std::string_view text) const;
    // The address as a failure's log line may show it: without user information, query and
    // fragment (URL::forLog); "(address withheld)" when the request is marked urlIsSecret or
    // even that holds a secret; "(null)" without an address.
    std::string addressForLog() const;
};

// What a server answered: status code and header fields (names as sent).
struct URLResponse {
    std::string url;
    long statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headerFields;
};

} // namespace quill
