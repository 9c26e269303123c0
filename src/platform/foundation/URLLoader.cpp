/*
 * Loads http and https addresses through libcurl, blocking the thread that does the work. Both
 * ways of loading end in perform(): contentsOfURL() calls it directly, sendAsynchronousRequest()
 * calls it on a global queue and passes the result to the caller's OperationQueue. perform()
 * checks the request, borrows the thread's transfer handle, sets its options, gathers the answer
 * in a Receiver and returns an Outcome with either a response or an error. Handles stay with their
 * thread so that connections can be reused, while DNS answers and TLS sessions are shared between
 * threads under locks.
 */
#include "platform/foundation/URLLoader.h"

#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/TrustStore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {
namespace {

// Also runs at thread exit, for the handle that ThreadHandle keeps in a thread_local.
struct EasyDeleter {
    void operator()(CURL* curl) const { libcurl().easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
    void operator()(curl_slist* list) const { libcurl().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// DNS answers and TLS sessions shared by every thread's handle. (Connections are not shared
// across threads: libcurl does not support that safely; each thread's handle keeps its own.)
// Lives for the whole process: handles of pool threads may use it while the process exits.
class SharedCaches {
public:
    // Initialising the static is thread-safe, so concurrent first loads build one instance. The
    // result is null when share_init failed; handles then work without shared caches.
    static CURLSH* get()
    {
        static SharedCaches* caches = new SharedCaches;
        return caches->share_;
    }

private:
    SharedCaches()
    {
        share_ = libcurl().share_init();
        if (!share_)
            return;
        // libcurl does no locking of its own on a share, so the callbacks are in place before any
        // data is marked as shared. The user data leads the static callbacks back to this object's
        // mutexes.
        libcurl().share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedCaches::lock);
        libcurl().share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedCaches::unlock);
        libcurl().share_setopt(share_, CURLSHOPT_USERDATA, this);
        libcurl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        libcurl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<SharedCaches*>(self)->mutexFor(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<SharedCaches*>(self)->mutexFor(data).unlock();
    }
    // One mutex for each kind of data, so a thread using the DNS cache does not hold up one using
    // TLS sessions. A kind beyond the array falls back to the first mutex instead of indexing past
    // the end.
    std::mutex& mutexFor(curl_lock_data data)
    {
        const auto i = static_cast<std::size_t>(data);
        return mutexes_[i < mutexes_.size() ? i : 0];
    }

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

// Null when libcurl cannot create a handle; perform() turns that into an error.
EasyHandle newHandle()
{
    EasyHandle curl(libcurl().easy_init());
    if (curl && SharedCaches::get())
        libcurl().easy_setopt(curl.get(), CURLOPT_SHARE, SharedCaches::get());
    return curl;
}

// The calling thread's reusable handle (its connection cache outlives each load). A load
// started while the thread's handle is busy gets a handle of its own.
class ThreadHandle {
public:
    ThreadHandle()
    {
        // One handle and one flag per thread, shared by every ThreadHandle made on it. If creating
        // the handle fails, cached stays null and the next load tries again.
        thread_local EasyHandle cached;
        thread_local bool busy = false;
        if (!busy) {
            if (!cached)
                cached = newHandle();
            if (cached) {
                busy_ = &busy;
                busy = true;
                libcurl().easy_reset(cached.get()); // options go; connections, DNS and TLS caches stay
                curl_ = cached.get();
                return;
            }
        }
        own_ = newHandle();
        curl_ = own_.get();
    }
    ~ThreadHandle()
    {
        // Only the object that borrowed the cached handle clears the flag; a handle of its own is
        // freed by own_ instead.
        if (busy_)
            *busy_ = false;
    }
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    CURL* get() const { return curl_; }

private:
    CURL* curl_ = nullptr;
    EasyHandle own_;
    // Points to the flag of the thread that made this object, so the object must be destroyed on
    // that thread. Null when own_ holds the handle.
    bool* busy_ = nullptr;
};

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The length test comes first because std::equal reads prefix.size() characters from text.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char above 127 can
               // have, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool isHttpURL(std::string_view url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// The address as a log line may show it: without user information, query and fragment.
std::string addressForLog(std::string_view url, bool secret)
{
    if (secret)
        return "(address withheld)";
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    std::string text(url);
    const auto scheme = text.find("://");
    if (scheme != std::string::npos) {
        const auto hostStart = scheme + 3;
        const auto hostEnd = text.find('/', hostStart);
        // Searches backwards from the end of the host part, so an '@' in the path is ignored and a
        // password that itself contains '@' is removed up to its last one.
        const auto at = text.rfind('@', hostEnd == std::string::npos ? text.size() : hostEnd);
        if (at != std::string::npos && at >= hostStart)
            text.erase(hostStart, at + 1 - hostStart);
    }
    return text;
}

// An HTTP token (RFC 9110): what a method or a header name may consist of.
bool isToken(std::string_view text)
{
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
    });
}

// Folds libcurl's many codes into the few that callers tell apart. A failed certificate check is
// kept separate from the other TLS failures. An oversized body does not come through here, since
// perform() tests tooLarge first.
long errorCodeFor(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return URLLoader::kErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return URLLoader::kErrorBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLLoader::kErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return URLLoader::kErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return URLLoader::kErrorTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return URLLoader::kErrorHTTPTooManyRedirects;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return URLLoader::kErrorNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return URLLoader::kErrorBadServerResponse;
    case CURLE_PEER_FAILED_VERIFICATION:
        return URLLoader::kErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return URLLoader::kErrorSecureConnectionFailed;
    default:
        return URLLoader::kErrorUnknown;
    }
}

// What one load produced.
struct Outcome {
    std::optional<URLResponse> response; // set when an answer arrived
    std::string body;
    std::optional<Error> error;          // set on failure (then no response)
};

// Receives one transfer's body and the header fields of its latest answer.
struct Receiver {
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool tooLarge = false;

    // Called once for each piece of the body as it arrives, so the body grows over many calls.
    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Receiver*>(self);
        const size_t n = size * count;
        // Tested before appending, so the stored body never exceeds the limit; one of exactly
        // kMaximumBodySize is accepted. The flag lets perform() tell this stop from other write
        // errors.
        if (r->body.size() + n > URLLoader::kMaximumBodySize) {
            r->tooLarge = true;
            return 0; // stops the transfer
        }
        r->body.append(data, n);
        return n;
    }

    // Called once per header line. It returns the full count even for lines it skips, because any
    // other count would make libcurl abort the transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Receiver*>(self);
        const size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (startsWithNoCase(line, "HTTP/")) {
            r->headers.clear(); // a new answer (after a redirect or an interim 1xx) begins
            return n;
        }
        const auto colon = line.find(':');
        // Skips lines without a name, such as the blank line that ends the header block.
        if (colon == std::string_view::npos || colon == 0)
            return n;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        // "Content-Type:  text/html " is stored as "Content-Type" and "text/html". A repeated
        // field gets an entry for each occurrence, in order of arrival.
        r->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        return n;
    }
};

Outcome failure(long code, std::string description)
{
    Outcome outcome;
    outcome.error = Error{URLLoader::kErrorDomain, code, std::move(description)};
    return outcome;
}

// Performs one request on the calling thread.
Outcome perform(const URLRequest& request)
{
    const bool secret = request.urlIsSecret;
    // The address and method checks come before a handle is taken, so a refused request causes no
    // network traffic.
    if (!request.url || request.url->empty()) {
        Log::write("URL loading: a request without an address was not sent");
        return failure(URLLoader::kErrorBadURL, "no address");
    }
    const std::string& url = *request.url;
    if (!isHttpURL(url)) {
        Log::write("URL loading refused an address that is not http or https: " + addressForLog(url, secret));
        return failure(URLLoader::kErrorUnsupportedURL, "unsupported address");
    }
    // The method is placed in the request line as given, so a space or line break in it would
    // change the request's structure.
    if (!isToken(request.method)) {
        Log::write("URL loading: a request with an invalid method was not sent");
        return failure(URLLoader::kErrorBadURL, "invalid method");
    }

    ThreadHandle handle;
    CURL* curl = handle.get();
    if (!curl)
        return failure(URLLoader::kErrorUnknown, "cannot create a transfer");

    HeaderList headers;
    for (const auto& [name, value] : request.headerFields) {
        // A line break inside a value would start another header field. Only the offending field
        // is dropped; the request still goes out.
        const bool lineBreak = value && value->find_first_of("\r\n") != std::string::npos;
        if (!isToken(name) || lineBreak) {
            Log::write("URL loading: an invalid header field was left out of the request");
            continue;
        }
        // "Name:" removes a header libcurl would add; "Name;" sends it with no value.
        std::string line = !value ? name + ":" : value->empty() ? name + ";" : name + ": " + *value;
        // On failure slist_append returns null and leaves the old list intact, still owned by
        // headers and freed on return.
        curl_slist* grown = libcurl().slist_append(headers.get(), line.c_str());
        if (!grown)
            return failure(URLLoader::kErrorUnknown, "out of memory");
        (void)headers.release();
        // After the first field, grown is the same list head that headers already held. Without
        // the release, reset() would free the list that was just extended.
        headers.reset(grown);
    }

    Receiver receiver;
    // All options are set anew for each load, because ThreadHandle resets a reused handle. The
    // receiver and the header list must live until easy_perform returns.
    libcurl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    libcurl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is followed inside libcurl, past the isHttpURL() check above, so its target needs
    // this limit of its own.
    libcurl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl().easy_setopt(curl, CURLOPT_MAXREDIRS, URLLoader::kMaximumRedirects);
    libcurl().easy_setopt(curl, CURLOPT_TIMEOUT, URLLoader::kTimeoutSeconds);
    // A request can only shorten the default timeout. 2.5 seconds gives 2501 ms; the added
    // millisecond keeps a tiny interval such as 0.0004 from becoming 0, which libcurl takes as no
    // limit.
    if (request.timeoutInterval > 0 && request.timeoutInterval < URLLoader::kTimeoutSeconds)
        libcurl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutInterval * 1000) + 1);
    // Loads run on several threads, and without this libcurl may use signals for its timeouts,
    // which affect the whole process.
    libcurl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    libcurl().easy_setopt(curl, CURLOPT_USERAGENT, "Quill/0.1");
    libcurl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Receiver::onBody);
    libcurl().easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
    libcurl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Receiver::onHeader);
    libcurl().easy_setopt(curl, CURLOPT_HEADERDATA, &receiver);
    TrustStore::apply(curl);

    if (request.method == "GET") {
        libcurl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        // Tells libcurl not to wait for a body that the answer to a HEAD does not carry.
        libcurl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Methods such as PUT or DELETE are sent the way a POST is, with only the method's name
        // replaced. A missing body is sent as an empty one.
        if (request.method != "POST")
            libcurl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        else
            libcurl().easy_setopt(curl, CURLOPT_POST, 1L);
        const std::string& body = request.body ? *request.body : std::string();
        // The size must be set before COPYPOSTFIELDS, which then copies that many bytes; otherwise
        // it would stop at the first zero byte in the body.
        libcurl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        libcurl().easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    if (headers)
        libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = libcurl().easy_perform(curl);
    // The handle may be reused by this thread: nothing of this request may stay on it.
    libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));

    // An HTTP error status is not a failure here: a 404 gives CURLE_OK and is returned as a
    // response with its body.
    if (code != CURLE_OK) {
        if (receiver.tooLarge) {
            Log::write("URL loading: the answer from " + addressForLog(url, secret) + " is too large");
            return failure(URLLoader::kErrorDataLengthExceedsMaximum, "answer too large");
        }
        Log::write(std::string("URL loading failed: ") + libcurl().easy_strerror(code) + " ("
                   + addressForLog(url, secret) + ")");
        return failure(errorCodeFor(code), libcurl().easy_strerror(code));
    }

    Outcome outcome;
    URLResponse response;
    long status = 0;
    libcurl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = status;
    char* effective = nullptr;
    // The address after any redirects. libcurl owns this string, so it is copied while the handle
    // is still held.
    libcurl().easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : url;
    response.headerFields = std::move(receiver.headers);
    outcome.response = std::move(response);
    outcome.body = std::move(receiver.body);
    return outcome;
}

} // namespace

void URLLoader::prepare()
{
    CurlLibrary::shared();
}

// Blocks the calling thread. Transfer errors and statuses outside 200 to 299 both give nullopt,
// while a 200 with no content gives an empty string.
std::optional<std::string> URLLoader::contentsOfURL(const std::string& url)
{
    Outcome outcome = perform(URLRequest(url));
    if (!outcome.response || outcome.response->statusCode < 200 || outcome.response->statusCode > 299)
        return std::nullopt;
    return std::move(outcome.body);
}

void URLLoader::sendAsynchronousRequest(const URLRequest& request, OperationQueue& queue,
                                        Completion completion)
{
    // The queue is held weakly: if its owner destroys it before the answer arrives, the
    // completion is dropped rather than run on a dead queue.
    DispatchQueue::global().async([request, target = queue.reference(),
                                   completion = std::move(completion)]() mutable {
        // std::function needs copyable callables, so the outcome is held by pointer: copies stay
        // cheap, and the const lambda below can still move the parts out.
        auto outcome = std::make_shared<Outcome>(perform(request));
        target.addOperation([outcome, completion = std::move(completion)] {
            // The completion gets either a response with data, which may be empty, or an error
            // with neither.
            std::optional<std::string> data;
            if (outcome->response)
                data = std::move(outcome->body);
            completion(std::move(outcome->response), std::move(data), std::move(outcome->error));
        });
    });
}

} // namespace quill
