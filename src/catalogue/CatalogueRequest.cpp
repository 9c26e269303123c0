#include "catalogue/CatalogueRequest.h"

#include "catalogue/ServerErrorAlert.h"
#include "net/URLConnection.h"
#include "platform/foundation/Log.h"

namespace quill {
namespace {

constexpr int kAttempts = 2;

std::string redacted(std::string text, std::string_view secret)
{
    if (secret.empty())
        return text;
    for (auto pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos))
        text.replace(pos, secret.size(), "<redacted>");
    return text;
}

} // namespace

std::optional<std::string> CatalogueRequest::send(const URLRequest& request, std::string_view secret)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::optional<Error> error;
        std::optional<std::string> body;
        if (request.url)
            body = URLConnection::sendSynchronousRequest(request, nullptr, &error);
        if (body)
            return body;
        if (attempt < kAttempts)
            Log::write(redacted("Error = " + (error ? error->text() : std::string("(null)")), secret));
    }
    ServerErrorAlert::show();
    return std::nullopt;
}

} // namespace quill
