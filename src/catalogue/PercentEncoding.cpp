/*
 * Escapes text byte by byte for use in a URL; both public functions share one loop and differ only
 * in the characters they keep.
 */
#include "catalogue/PercentEncoding.h"

namespace quill {
namespace {

bool isAlphaNumeric(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

template <typename Keep>
std::string encode(std::string_view text, Keep keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Bytes above 0x7F could be negative as plain char, and the shift below would then index
        // outside kHex.
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else {
            // The high half comes first: '&' is 0x26 and gives "%26".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

std::string PercentEncoding::encodeQueryValue(std::string_view text)
{
    return encode(text, [](unsigned char c) {
        return isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

std::string PercentEncoding::encodePathSegment(std::string_view text)
{
    return encode(text, [](unsigned char c) { return isAlphaNumeric(c) || c == '-' || c == '_' || c == '~'; });
}

} // namespace quill
