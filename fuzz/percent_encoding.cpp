// Percent-encoding of identifiers (a path segment) and search text (a query value) on any
// bytes: the encoded form decodes back to the input, holds only unreserved characters and
// "%XX" escapes (nothing that ends a segment or a value, starts a fragment or adds a
// parameter), and a path segment is never "." or "..".

#include "FuzzSupport.h"

#include "platform/foundation/loading/URL.h"

#include <optional>
#include <string>

using namespace quill;
using fuzz::check;

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // lowercase included: the encoder writes uppercase only
}

// RFC 3986 decoding; nullopt for a '%' not followed by two hex digits or any character
// outside the unreserved set.
std::optional<std::string> decode(std::string_view encoded)
{
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            if (i + 2 >= encoded.size())
                return std::nullopt;
            int high = hexDigit(encoded[i + 1]);
            int low = hexDigit(encoded[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (isUnreserved(c)) {
            out += c;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

void checkEncoding(std::string_view input, const std::string& encoded, const char* what)
{
    auto decoded = decode(encoded);
    check(decoded.has_value(), what);
    check(*decoded == input, what);
    // Unreserved characters stay as they are, so the same input always gives one form.
    check(encoded.size() >= input.size() && encoded.size() <= 3 * input.size(), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::text(data, size);

    const std::string value = URL::encodeQueryValue(input);
    checkEncoding(input, value, "a query value does not decode back to the input");

    const std::string segment = URL::encodePathSegment(input);
    checkEncoding(input, segment, "a path segment does not decode back to the input");
    check(segment.find('.') == std::string::npos, "a path segment holds a '.'");
    check(segment != "." && segment != "..", "a path segment is a dot segment");

    // The forms differ only in '.'.
    std::string dotted;
    for (std::size_t i = 0; i < segment.size();) {
        if (segment.compare(i, 3, "%2E") == 0) {
            dotted += '.';
            i += 3;
        } else {
            dotted += segment[i++];
        }
    }
    check(dotted == value, "the path segment and query value forms differ beyond '.'");
    return 0;
}
