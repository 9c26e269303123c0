#pragma once

#include <string>
#include <string_view>

namespace quill {

// Percent-encoding of text put into a request URL. Class functions only; any thread.
class PercentEncoding {
public:
    PercentEncoding() = delete;

    // A query value: every UTF-8 byte other than the RFC 3986 unreserved characters
    // (letters, digits, '-', '.', '_', '~') becomes "%XX" (uppercase hex); a space is "%20".
    // '&', '=', '#' and '+' are encoded, so the value can never add a parameter.
    static std::string encodeQueryValue(std::string_view text);

    // One path segment: like encodeQueryValue, and '.' is encoded as well, so that no
    // identifier can become a "." or ".." segment that a URL parser would fold away.
    // Real identifiers (letters, digits, '-', '_') come out unchanged.
    static std::string encodePathSegment(std::string_view text);
};

} // namespace quill
