#pragma once

#include <optional>
#include <string>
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
};

// What a server answered: status code and header fields (names as sent).
struct URLResponse {
    std::string url;
    long statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headerFields;
};

} // namespace quill
