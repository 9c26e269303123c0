#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill {

// An absolute web address, "scheme://[userinfo@]host[:port][/path][?query][#fragment]",
// checked and taken apart once: the one place that decides what a scheme, a host and an
// origin are, how an identifier becomes a path segment or a query value, and where a
// reference found at an address (a redirect's Location, a thumbnail's path) leads.
// A value; any thread.
class URL {
public:
    // nullopt unless text is such an address:
    // - a scheme: a letter, then letters, digits, '+', '-' or '.', followed by "://";
    // - a host: letters, digits, '-', '.', '_', '~', or an IPv6 literal in brackets; at most
    //   one '@' before it; an optional port of 1 to 5 digits up to 65535;
    // - no space or control character anywhere.
    // Anything looser (a missing host, "http:host", two '@') is no address: callers that
    // check addresses refuse what this does not take apart.
    static std::optional<URL> parse(std::string_view text);

    const std::string& absoluteString() const { return text_; }
    const std::string& scheme() const { return scheme_; } // lower-case
    const std::string& host() const { return host_; }     // lower-case; an IPv6 literal keeps its brackets
    // The port as written, else the scheme's default (80 for http, 443 for https); -1 when
    // there is neither.
    int port() const;
    // "scheme://host[:port]", lower-case, the port only when it is not the scheme's
    // default; never the user information.
    std::string origin() const;
    bool sameOrigin(const URL& other) const { return origin() == other.origin(); }
    bool isHttp() const { return scheme_ == "http" || scheme_ == "https"; }
    bool isHttps() const { return scheme_ == "https"; }
    // "/path" as written ("" when the address has none), without query and fragment.
    std::string path() const;

    // The address that reference, found at this address, names (RFC 3986 §5.2): an absolute
    // reference is itself, "//authority..." takes this scheme, "/path", "?query" and
    // relative paths are resolved against this address. nullopt when the result is no
    // address by parse().
    std::optional<URL> resolve(std::string_view reference) const;

    // An address as a catalogue record gives it, made absolute as catalogues mean it:
    // "//host/x" takes https, "/x" is put after the origin of base (the API base or origin of
    // the catalogue that sent the record), an address with a scheme is kept as it is.
    // nullopt for "", for a path without an origin to put it after, and for anything else.
    static std::optional<std::string> recordAddress(std::string_view address, std::string_view base);

    // True when text parses as an address whose scheme is http or https: what may be
    // fetched or played.
    static bool isHttpAddress(std::string_view text);
    // The lower-cased scheme of any text that begins with one followed by ':' ("" when it
    // does not), whether or not it parses as an address.
    static std::string schemeOf(std::string_view text);
    // origin() of text, or "" when text is no address.
    static std::string originOf(std::string_view text);
    // An address as a log line may show it: origin and path, without user information,
    // query and fragment. Text that is no address is cut before any '?' or '#' and after
    // 200 characters.
    static std::string forLog(std::string_view text);

    // A query value: every UTF-8 byte other than the RFC 3986 unreserved characters
    // (letters, digits, '-', '.', '_', '~') becomes "%XX" (uppercase hex); a space is "%20".
    // '&', '=', '#' and '+' are encoded, so the value can never add a parameter.
    static std::string encodeQueryValue(std::string_view text);
    // One path segment: like encodeQueryValue, and '.' is encoded as well, so that no
    // identifier can become a "." or ".." segment that a URL parser would fold away, nor
    // '/' another segment. Real identifiers (letters, digits, '-', '_') come out unchanged.
    static std::string encodePathSegment(std::string_view text);
    // base, without its trailing slashes, then '/', then path without its leading slashes:
    // ("https://h/api/v1", "videos/x") → "https://h/api/v1/videos/x". Joins text; callers
    // encode what they put into path.
    static std::string joined(std::string_view base, std::string_view path);

private:
    URL() = default;

    std::string text_;
    std::string scheme_;
    std::string host_;
    std::optional<int> port_;
    std::size_t pathStart_ = 0; // where the path (or the query or fragment) begins in text_
};

} // namespace quill
