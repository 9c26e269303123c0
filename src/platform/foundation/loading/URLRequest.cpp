/*
 * Decides whether a request carries a secret and which form of its address a log line may show,
 * searching text both as written and percent-decoded.
 */
#include "platform/foundation/loading/URLRequest.h"

#include "platform/foundation/loading/URL.h"

#include <algorithm>

namespace quill {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A % without two hex digits after it is copied unchanged. "%41" gives 4 * 16 + 1 = 65,
        // 'A'; output is not decoded again, so "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

bool URLRequest::carriesSecret() const
{
    return urlIsSecret || std::any_of(secrets.begin(), secrets.end(), [](const std::string& s) { return !s.empty(); });
}

bool URLRequest::holdsSecret(std::string_view text) const
{
    if (secrets.empty())
        return false;
    const std::string decoded = percentDecoded(text);
    for (const auto& secret : secrets) {
        // An empty secret is skipped because find matches an empty string in any text, which would
        // withhold every address.
        if (!secret.empty() && (text.find(secret) != std::string_view::npos || decoded.find(secret) != std::string::npos))
            return true;
    }
    return false;
}

std::string URLRequest::addressForLog() const
{
    if (!url)
        return "(null)";
    std::string address = URL::forLog(*url);
    // Tests the shortened address, so a secret only in the removed query does not withhold the
    // rest.
    if (urlIsSecret || holdsSecret(address))
        return "(address withheld)";
    return address;
}

} // namespace quill
