/*
 * Takes absolute addresses apart and puts references together with them. parse() is the gate: it
 * checks characters, scheme, authority and port, and returns a URL only when all of them pass, so
 * the other methods can rely on the stored offset. resolve() assembles a new text from pieces of
 * the base and the reference and sends it through parse() again, so its result obeys the same
 * rules. The static helpers work on plain text, some of them by way of parse().
 */
#include "platform/foundation/loading/URL.h"

#include <algorithm>
#include <charconv>

namespace quill {
namespace {

// ASCII only, whatever the locale: the bytes of a non-ASCII UTF-8 letter count as neither letter
// nor digit, so a host that contains one is refused.
bool isAlpha(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isAlphaNumeric(unsigned char c)
{
    return isAlpha(c) || isDigit(c);
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// The length of the scheme at the start of text when one is followed by ':', else 0.
std::size_t schemeLength(std::string_view text)
{
    if (text.empty() || !isAlpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i;
        if (!isAlphaNumeric(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

bool validHostName(std::string_view host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

bool validIPv6Literal(std::string_view inside)
{
    return inside.find(':') != std::string_view::npos && std::all_of(inside.begin(), inside.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return isDigit(c) || (lower(ch) >= 'a' && lower(ch) <= 'f') || c == ':' || c == '.';
    });
}

// A written port is never negative, so -1 matches none: origin() keeps the port of any scheme
// without a default here.
int defaultPort(std::string_view scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return -1;
}

// RFC 3986 §5.2.4.
std::string withoutDotSegments(std::string_view input)
{
    std::string output;
    // Each round consumes the front of input and may move a segment to output. "/a/b/../c": "/a"
    // and "/b" are moved, "/../c" becomes "/c" and cuts output back to "/a", then "/c" is moved,
    // giving "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Drops two of the three characters: the second slash stays to begin the next segment,
            // so "/./x" becomes "/x".
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // The slash after the dots is kept in the same way, and a final "/.." leaves "/". With
            // output already empty there is nothing to cut, so "/../x" becomes "/x" and cannot
            // climb above the root.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const auto slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Searching from index 1 skips the segment's own leading slash. The segment is never
            // empty, so every round shortens input and the loop ends.
            const auto next = input.find('/', 1);
            const auto segment = input.substr(0, next);
            output += segment;
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

// keep is asked about each byte, not each character, so a multi-byte UTF-8 character becomes
// several "%XX" groups. The unsigned byte keeps the shift in 0 to 15: '/' is 0x2F and gives "%2F".
template <typename Keep>
std::string encode(std::string_view text, Keep keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

std::optional<URL> URL::parse(std::string_view text)
{
    // The casts matter where char is signed: bytes from 0x80 up would be negative and count as
    // control characters, refusing any UTF-8 path.
    if (std::any_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F;
        }))
        return std::nullopt;
    const std::size_t schemeEnd = schemeLength(text);
    if (schemeEnd == 0 || text.substr(schemeEnd, 3) != "://")
        return std::nullopt;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    std::string_view authority = text.substr(authorityStart, authorityEnd - authorityStart);
    // User information is skipped only for finding the host; it stays in text_ and so in
    // absoluteString().
    if (const auto at = authority.find('@'); at != std::string_view::npos) {
        if (authority.find('@', at + 1) != std::string_view::npos)
            return std::nullopt;
        authority.remove_prefix(at + 1);
    }

    std::string_view host = authority;
    std::string_view port;
    // Brackets are handled first because the colons inside them would otherwise be taken for the
    // port separator. In "[::1]:8080" the bracket closes at index 4 and the port starts at index
    // 6.
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos || !validIPv6Literal(host.substr(1, close - 1)))
            return std::nullopt;
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':')
                return std::nullopt;
            port = host.substr(close + 2);
            if (port.empty())
                return std::nullopt;
        }
        host = host.substr(0, close + 1);
    } else {
        if (const auto colon = host.find(':'); colon != std::string_view::npos) {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
            if (port.empty())
                return std::nullopt;
        }
        if (!validHostName(host))
            return std::nullopt;
    }

    URL url;
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars alone would accept "-1" and stop quietly at the second colon of "80:90"; the
        // digit and end checks refuse both. The length check refuses padded forms such as
        // "000080".
        if (port.size() > 5 || error != std::errc() || end != port.data() + port.size() || value > 65535
            || !std::all_of(port.begin(), port.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        url.port_ = value;
    }
    url.text_ = std::string(text);
    url.scheme_ = lowered(text.substr(0, schemeEnd));
    url.host_ = lowered(host);
    // Equals the text's length when nothing follows the authority; path() then returns "".
    url.pathStart_ = authorityEnd;
    return url;
}

int URL::port() const
{
    return port_ ? *port_ : defaultPort(scheme_);
}

std::string URL::origin() const
{
    std::string out = scheme_ + "://" + host_;
    if (port_ && *port_ != defaultPort(scheme_))
        out += ":" + std::to_string(*port_);
    return out;
}

std::string URL::path() const
{
    const std::string_view rest = std::string_view(text_).substr(pathStart_);
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

std::optional<URL> URL::resolve(std::string_view reference) const
{
    // Any leading scheme counts as absolute, so "http:x" is not tried as a relative path; parse()
    // refuses it for lack of "://".
    if (schemeLength(reference) > 0)
        return parse(reference);
    if (reference.starts_with("//"))
        return parse(scheme_ + ":" + std::string(reference));

    const std::string_view base(text_);
    // Taken as written, so user information in this address carries over to a resolved path,
    // unlike with a "//host" reference.
    const std::string_view authority = base.substr(0, pathStart_); // "scheme://authority"
    const std::string basePath = path();
    const std::string_view baseRest = base.substr(pathStart_ + basePath.size());
    const std::string_view baseQuery = baseRest.substr(0, baseRest.find('#'));

    const std::size_t pathEnd = std::min(reference.find_first_of("?#"), reference.size());
    const std::string_view referencePath = reference.substr(0, pathEnd);
    const std::string_view referenceRest = reference.substr(pathEnd);
    const bool hasQuery = referenceRest.starts_with('?');

    std::string targetPath;
    std::string_view query = referenceRest.substr(0, referenceRest.find('#'));
    // "?q" and "#f" stay on the same path. The base's query survives only when the reference has
    // none of its own; the base's fragment is always dropped.
    if (referencePath.empty()) {
        targetPath = basePath;
        if (!hasQuery)
            query = baseQuery;
    } else if (referencePath.starts_with('/')) {
        targetPath = withoutDotSegments(referencePath);
    } else {
        // The last segment of the base path gives way to the reference: "/a/b" with "c" merges to
        // "/a/c", and a base without a path gives "/c".
        const std::string merged = basePath.empty()
            ? "/" + std::string(referencePath)
            : basePath.substr(0, basePath.rfind('/') + 1) + std::string(referencePath);
        targetPath = withoutDotSegments(merged);
    }
    const auto hash = referenceRest.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : referenceRest.substr(hash);
    return parse(std::string(authority) + targetPath + std::string(query) + std::string(fragment));
}

std::optional<std::string> URL::recordAddress(std::string_view address, std::string_view base)
{
    // Must come before the test for a single '/', which "//host/x" would also pass.
    if (address.starts_with("//"))
        return "https:" + std::string(address);
    if (address.starts_with('/')) {
        const std::string origin = originOf(base);
        if (origin.empty())
            return std::nullopt;
        return origin + std::string(address);
    }
    if (schemeOf(address).empty())
        return std::nullopt;
    return std::string(address);
}

bool URL::isHttpAddress(std::string_view text)
{
    const std::optional<URL> address = parse(text);
    return address && address->isHttp();
}

std::string URL::schemeOf(std::string_view text)
{
    return lowered(text.substr(0, schemeLength(text)));
}

std::string URL::originOf(std::string_view text)
{
    const auto url = parse(text);
    return url ? url->origin() : std::string();
}

std::string URL::forLog(std::string_view text)
{
    if (const auto url = parse(text))
        return url->origin() + url->path();
    text = text.substr(0, std::min(text.find_first_of("?#"), text.size()));
    return std::string(text.substr(0, 200));
}

std::string URL::encodeQueryValue(std::string_view text)
{
    return encode(text, [](unsigned char c) {
        return isAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

std::string URL::encodePathSegment(std::string_view text)
{
    return encode(text, [](unsigned char c) { return isAlphaNumeric(c) || c == '-' || c == '_' || c == '~'; });
}

std::string URL::joined(std::string_view base, std::string_view path)
{
    while (base.ends_with('/'))
        base.remove_suffix(1);
    while (path.starts_with('/'))
        path.remove_prefix(1);
    return std::string(base) + "/" + std::string(path);
}

} // namespace quill
