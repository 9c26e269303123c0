#include "platform/foundation/loading/CurlTransfer.h"

#include "platform/foundation/loading/TrustStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

namespace quill {
namespace {

std::mutex limitsMutex;
CurlTransfer::Limits sharedLimits; // guarded by limitsMutex

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string duration(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

bool isRedirect(long status)
{
    return status >= 300 && status <= 399;
}

// The part of a redirect's Location that decides where it leads: the scheme and authority of
// an absolute or "//host" reference, nothing for one within the current origin (a path, a
// query), whatever the rest holds (libcurl encodes spaces in a path, for one).
std::string_view originPart(std::string_view location)
{
    const std::size_t scheme = URL::schemeOf(location).size();
    std::size_t authority;
    if (scheme > 0 && location.substr(scheme, 3) == "://")
        authority = scheme + 3;
    else if (scheme > 0)
        return location; // "http:host": not an address URL takes apart, so refused
    else if (location.starts_with("//"))
        authority = 2;
    else
        return {};
    return location.substr(0, std::min(location.find_first_of("/?#", authority), location.size()));
}

} // namespace

CurlTransfer::Limits CurlTransfer::limits()
{
    std::lock_guard lock(limitsMutex);
    return sharedLimits;
}

void CurlTransfer::setLimits(const Limits& limits)
{
    std::lock_guard lock(limitsMutex);
    sharedLimits = limits;
}

CurlTransfer::CurlTransfer(CURL* curl, const URLRequest& request, BodySink sink, void* sinkContext)
    : curl_(curl)
    , request_(request)
    , address_(request.url ? URL::parse(*request.url) : std::nullopt)
    , sink_(sink)
    , sinkContext_(sinkContext)
    , limits_(limits())
{
    const CurlLibrary& curlLib = libcurl();
    // A request without an address sets none: libcurl then fails it as a malformed URL.
    if (request.url)
        curlLib.easy_setopt(curl, CURLOPT_URL, request.url->c_str());
    curlLib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curlLib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curlLib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curlLib.easy_setopt(curl, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curlLib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    TrustStore::apply(curl);

    // A request that asks for less time than the limits allow gets only that, in all.
    if (request.timeoutInterval > 0) {
        const auto asked = std::chrono::milliseconds(std::max<long long>(1, static_cast<long long>(request.timeoutInterval * 1000)));
        limits_.total = std::min(limits_.total, asked);
        limits_.connect = std::min(limits_.connect, limits_.total);
    }
    curlLib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    curlLib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
    // An announced length over the limit fails at once; the body callback holds the limit
    // for answers that announce none.
    curlLib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maximumBody));

    curlLib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curlLib.easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curlLib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curlLib.easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curlLib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    curlLib.easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curlLib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

CURLcode CurlTransfer::perform()
{
    started_ = lastActivity_ = std::chrono::steady_clock::now();
    const CURLcode code = libcurl().easy_perform(curl_);
    elapsed_ = std::chrono::steady_clock::now() - started_;
    // A callback that ended the transfer said why (its code is the callback's); libcurl's
    // own limits give their codes.
    const bool toldByCallback = (code == CURLE_WRITE_ERROR
                                 && (failure_ == Failure::TooLarge || failure_ == Failure::RedirectRefused))
        || (code == CURLE_ABORTED_BY_CALLBACK && failure_ == Failure::Stalled);
    if (code == CURLE_OK)
        failure_ = Failure::None;
    else if (code == CURLE_FILESIZE_EXCEEDED)
        failure_ = Failure::TooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT)
        failure_ = Failure::TimedOut;
    else if (!toldByCallback)
        failure_ = Failure::Other;
    return code;
}

std::string CurlTransfer::failureLine() const
{
    const std::string request = "request to " + request_.addressForLog();
    switch (failure_) {
    case Failure::TimedOut:
        // libcurl's code is the same for both limits; the connection's ends well before the
        // whole transfer's (libcurl may fire either a little early).
        if (elapsed_ < (limits_.connect + limits_.total) / 2)
            return request + " timed out: no connection within " + duration(limits_.connect);
        return request + " timed out: not done within " + duration(limits_.total);
    case Failure::Stalled:
        return request + " stalled: nothing received for " + duration(limits_.stall);
    case Failure::TooLarge:
        return request + " failed: the answer is larger than " + std::to_string(limits_.maximumBody >> 20) + " MiB";
    case Failure::RedirectRefused:
        return request + " failed: redirect refused (" + refusal_ + ")";
    case Failure::None:
    case Failure::Other:
        break;
    }
    return {};
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t n = size * count;
    if (n > transfer->limits_.maximumBody - std::min(transfer->received_, transfer->limits_.maximumBody)) {
        transfer->failure_ = Failure::TooLarge;
        return 0; // ends the transfer
    }
    transfer->received_ += n;
    transfer->lastActivity_ = std::chrono::steady_clock::now();
    return transfer->sink_(data, size, count, transfer->sinkContext_);
}

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t n = size * count;
    transfer->lastActivity_ = std::chrono::steady_clock::now();
    return transfer->headerLine(std::string_view(data, n)) ? n : 0;
}

int CurlTransfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (downloaded + uploaded != transfer->progressSeen_) {
        transfer->progressSeen_ = downloaded + uploaded;
        transfer->lastActivity_ = now;
        return 0;
    }
    if (now - transfer->lastActivity_ < transfer->limits_.stall)
        return 0;
    transfer->failure_ = Failure::Stalled;
    return 1; // ends the transfer
}

bool CurlTransfer::headerLine(std::string_view line)
{
    line = trimmed(line);
    if (startsWithNoCase(line, "HTTP/")) {
        // A new answer begins (after a redirect or an interim 1xx): "HTTP/1.1 302 Found".
        status_ = 0;
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            const std::string_view code = line.substr(space + 1, 3);
            std::from_chars(code.data(), code.data() + code.size(), status_);
        }
        location_.clear();
        headers_.clear();
        return true;
    }
    if (line.empty()) {
        // The end of an answer's header: libcurl follows a redirect after this.
        if (!isRedirect(status_) || location_.empty())
            return true;
        refusal_ = redirectRefusal();
        if (refusal_.empty())
            return true;
        failure_ = Failure::RedirectRefused;
        return false; // ends the transfer before libcurl follows it
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return true;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (startsWithNoCase(name, "Location") && name.size() == 8)
        location_ = std::string(value);
    headers_.emplace_back(std::string(name), std::string(value));
    return true;
}

std::string CurlTransfer::redirectRefusal() const
{
    // Where this answer came from: libcurl's current address, which is the request's own
    // before the first redirect.
    char* current = nullptr;
    libcurl().easy_getinfo(curl_, CURLINFO_EFFECTIVE_URL, &current);
    const std::optional<URL> from = current ? URL::parse(current) : address_;
    const std::optional<URL> target = from ? from->resolve(originPart(location_)) : std::nullopt;
    if (!target)
        return "to an address that cannot be checked";
    if (!target->isHttp())
        return {}; // libcurl refuses every scheme but http and https itself
    if (from->isHttps() && !target->isHttps())
        return "from https to http";
    if (!request_.carriesSecret())
        return {};
    if (!address_ || !target->sameOrigin(*address_))
        return "to another origin, from a request carrying a secret";
    const bool resendsBody = status_ == 307 || status_ == 308
        || (body_ == Body::Upload && (status_ == 301 || status_ == 302));
    if (body_ != Body::None && resendsBody)
        return "it would send a body carrying a secret again";
    return {};
}

} // namespace quill
