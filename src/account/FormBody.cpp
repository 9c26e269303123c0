/*
 * Joins percent-encoded pairs into one form body; encode adds the bare '&' and '=' itself, which
 * encodeComponent escapes inside names and values.
 */
#include "account/FormBody.h"

namespace quill {

std::string FormBody::encodeComponent(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up still shift to an index of 0 to 15: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                     || c == '.' || c == '_' || c == '*';
        if (plain) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string FormBody::encode(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even an empty pair leaves "=", so body is empty only before the first pair.
        if (!body.empty())
            body += '&';
        body += encodeComponent(name);
        body += '=';
        body += encodeComponent(value);
    }
    return body;
}

} // namespace quill
