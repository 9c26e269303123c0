#include "catalogue/CatalogueRequest.h"

#include "catalogue/ServerErrorAlert.h"
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"

namespace quill {
namespace {

constexpr int kAttempts = 2;
constexpr std::string_view kRedacted = "<redacted>";

} // namespace

std::string CatalogueRequest::redacted(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t matched = 0;
        for (const auto& secret : secrets)
            if (secret.size() > matched && text.substr(pos, secret.size()) == secret)
                matched = secret.size();
        if (matched > 0) {
            out += kRedacted;
            pos += matched;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::optional<std::string> CatalogueRequest::send(const URLRequest& request)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::optional<Error> error;
        std::optional<std::string> body;
        if (request.url)
            body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
        if (body)
            return body;
        if (attempt < kAttempts)
            Log::write(redacted("Error = " + (error ? error->text() : std::string("(null)")), request.secrets));
    }
    ServerErrorAlert::show();
    return std::nullopt;
}

} // namespace quill
