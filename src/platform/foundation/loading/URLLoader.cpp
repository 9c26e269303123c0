/*
 * Runs HTTP requests through libcurl, either blocking the caller or on a global queue with the
 * answer handed to the caller's OperationQueue. Both ways go through perform(), which checks the
 * request, borrows the thread's handle, lets CurlTransfer set the common rules, adds method,
 * header fields and body, and turns the result into an Outcome. Each thread keeps one handle for
 * reuse, and one process-wide SharedCaches joins the handles' DNS and TLS session caches under
 * mutexes.
 */
#include "platform/foundation/loading/URLLoader.h"

#include "platform/foundation/loading/CurlLibrary.h"
#include "platform/foundation/loading/CurlTransfer.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/MainThreadWait.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/loading/URL.h"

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
    // Null when libcurl could not create the share; newHandle() then leaves the handle with caches
    // of its own.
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
        // The callbacks are static, so `this` travels as user data for them to find the mutexes.
        // All three are set before any handle can use the share.
        libcurl().share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedCaches::lock);
        libcurl().share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedCaches::unlock);
        libcurl().share_setopt(share_, CURLSHOPT_USERDATA, this);
        libcurl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        libcurl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    // Each kind of data has its own mutex, so a DNS lookup in the cache does not wait for a TLS
    // session. The access mode is ignored: readers exclude each other too.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<SharedCaches*>(self)->mutexFor(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<SharedCaches*>(self)->mutexFor(data).unlock();
    }
    // A kind beyond the array falls back to mutex 0. lock() and unlock() both come through here,
    // so they agree on the mutex.
    std::mutex& mutexFor(curl_lock_data data)
    {
        const auto i = static_cast<std::size_t>(data);
        return mutexes_[i < mutexes_.size() ? i : 0];
    }

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

// The share is attached once, at creation: easy_reset keeps it, so ThreadHandle need not set it
// again. Returns an empty handle when libcurl cannot make one.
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
    // Takes the thread's cached handle if it is free, creating it on first use. If it is busy or
    // could not be created, a private handle is made, which starts without open connections and is
    // cleaned up with this object. get() is null when that fails as well.
    ThreadHandle()
    {
        thread_local EasyHandle cached;
        thread_local bool busy = false;
        if (!busy) {
            if (!cached)
                cached = newHandle();
            if (cached) {
                // Set only when the cached handle was taken, so the destructor of a nested load
                // with a private handle does not mark the outer load's handle as free.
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
    // busy_ points at a thread_local, so the object must be destroyed on the thread that made it.
    ~ThreadHandle()
    {
        if (busy_)
            *busy_ = false;
    }
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    CURL* get() const { return curl_; }

private:
    CURL* curl_ = nullptr;
    EasyHandle own_;
    bool* busy_ = nullptr;
};

// An HTTP token (RFC 9110): what a method or a header name may consist of.
bool isToken(std::string_view text)
{
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    // Spaces, line breaks and ':' are outside the set, so a method or name that passes cannot end
    // its own line or field early. Empty text is refused.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
    });
}

// Groups libcurl's codes into the loader's own. Codes without a case, such as those for a transfer
// stopped by a callback, become kErrorUnknown, so perform() asks CurlTransfer for its reason
// first.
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

// The body sink of the loader's transfers: appends to a std::string.
std::size_t appendBody(void* data, std::size_t size, std::size_t count, void* body)
{
    // The explicit length keeps zero bytes in the body. Reporting fewer bytes than were given
    // would fail the transfer.
    static_cast<std::string*>(body)->append(static_cast<const char*>(data), size * count);
    return size * count;
}

Outcome failure(long code, std::string description)
{
    Outcome outcome;
    outcome.error = Error{URLLoader::kErrorDomain, code, std::move(description)};
    return outcome;
}

// Performs one request on the calling thread.
Outcome perform(const URLRequest& request)
{
    if (!request.url || request.url->empty()) {
        Log::write("URL loading: a request without an address was not sent");
        return failure(URLLoader::kErrorBadURL, "no address");
    }
    const std::string& url = *request.url;
    const std::optional<URL> address = URL::parse(url);
    // The scheme is settled by URL::parse before a handle is taken, so a file or ftp address never
    // reaches libcurl from here.
    if (!address || !address->isHttp()) {
        Log::write("URL loading refused an address that is not http or https: " + request.addressForLog());
        return failure(URLLoader::kErrorUnsupportedURL, "unsupported address");
    }
    if (!isToken(request.method)) {
        Log::write("URL loading: a request with an invalid method was not sent");
        return failure(URLLoader::kErrorBadURL, "invalid method");
    }

    // Declared before the header list, body and transfer, so it is destroyed after them: the
    // thread's handle counts as busy until nothing of this request is left.
    ThreadHandle handle;
    CURL* curl = handle.get();
    if (!curl)
        return failure(URLLoader::kErrorUnknown, "cannot create a transfer");

    HeaderList headers;
    for (const auto& [name, value] : request.headerFields) {
        // A line break in a value would start a further header line. Such a field is dropped and
        // the request still goes out without it.
        const bool lineBreak = value && value->find_first_of("\r\n") != std::string::npos;
        if (!isToken(name) || lineBreak) {
            Log::write("URL loading: an invalid header field was left out of the request");
            continue;
        }
        // "Name:" removes a header libcurl would add; "Name;" sends it with no value.
        std::string line = !value ? name + ":" : value->empty() ? name + ";" : name + ": " + *value;
        // For a non-empty list the append returns the same head pointer, so headers must release
        // it before the reset; otherwise reset would free the list it has just been given. When
        // the append fails, the old list is still owned by headers and is freed on return.
        curl_slist* grown = libcurl().slist_append(headers.get(), line.c_str());
        if (!grown)
            return failure(URLLoader::kErrorUnknown, "out of memory");
        (void)headers.release();
        headers.reset(grown);
    }

    std::string body;
    // The transfer writes into body through a pointer, so body is declared first and outlives it.
    // Its constructor puts the common rules on the handle; the options below are added on top.
    CurlTransfer transfer(curl, request, appendBody, &body);
    libcurl().easy_setopt(curl, CURLOPT_USERAGENT, "Quill/0.1");

    if (request.method == "GET") {
        libcurl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        libcurl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Methods such as PUT or DELETE are sent as a POST whose method word is replaced. They
        // carry a body like POST, an empty one when the request has none.
        if (request.method != "POST")
            libcurl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        else
            libcurl().easy_setopt(curl, CURLOPT_POST, 1L);
        const std::string& sent = request.body ? *request.body : std::string();
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes at once;
        // without it libcurl would stop at the first zero byte, sending 1 byte of the 3 in "a",
        // zero, "b". The copy is needed because sent ends with this block, before perform() runs.
        libcurl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.size()));
        libcurl().easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, sent.c_str());
        // CurlTransfer has to know that a body is sent, because its rule on redirects depends on
        // how the body travels.
        transfer.setBody(CurlTransfer::Body::Post);
    }
    // libcurl keeps the pointer and does not copy the list, so headers must stay alive until the
    // transfer is over.
    if (headers)
        libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = transfer.perform();
    // The handle may be reused by this thread: nothing of this request may stay on it.
    libcurl().easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));

    if (code != CURLE_OK) {
        // The transfer's own limits come first, since libcurl's code alone does not say which rule
        // stopped it. Only None and Other go on to the general mapping below.
        switch (transfer.failure()) {
        case CurlTransfer::Failure::TooLarge:
            Log::write("URL loading: " + transfer.failureLine());
            return failure(URLLoader::kErrorDataLengthExceedsMaximum, "answer too large");
        case CurlTransfer::Failure::TimedOut:
        case CurlTransfer::Failure::Stalled:
            Log::write("URL loading: " + transfer.failureLine());
            return failure(URLLoader::kErrorTimedOut, "timed out");
        case CurlTransfer::Failure::RedirectRefused:
            Log::write("URL loading: " + transfer.failureLine());
            return failure(URLLoader::kErrorRedirectRefused, "redirect refused");
        case CurlTransfer::Failure::None:
        case CurlTransfer::Failure::Other:
            break;
        }
        Log::write(std::string("URL loading failed: ") + libcurl().easy_strerror(code) + " ("
                   + request.addressForLog() + ")");
        return failure(errorCodeFor(code), libcurl().easy_strerror(code));
    }

    // Any completed exchange counts as a success here, whatever its status: a 404 gives a response
    // with its body and no error. Callers judge the status themselves.
    Outcome outcome;
    URLResponse response;
    long status = 0;
    libcurl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = status;
    char* effective = nullptr;
    libcurl().easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    // The last address reached after redirects, or the requested one if libcurl names none. The
    // text belongs to the handle, so it is read before the handle is given back.
    response.url = effective ? effective : url;
    response.headerFields = std::move(transfer.headerFields());
    outcome.response = std::move(response);
    outcome.body = std::move(body);
    return outcome;
}

} // namespace

void URLLoader::prepare()
{
    CurlLibrary::shared();
}

// Blocks the calling thread until the load ends. A failed load and a status outside 200 to 299
// both give nullopt, so callers cannot tell them apart; a 204 without content gives an empty
// string.
std::optional<std::string> URLLoader::contentsOfURL(const std::string& url)
{
    MainThreadWait wait;
    Outcome outcome = perform(URLRequest(url));
    if (!outcome.response || outcome.response->statusCode < 200 || outcome.response->statusCode > 299)
        return std::nullopt;
    return std::move(outcome.body);
}

// The request and the completion are captured by the task, so the caller's request may go away as
// soon as this returns. The load runs on a global queue thread and uses that thread's handle.
void URLLoader::sendAsynchronousRequest(const URLRequest& request, OperationQueue& queue,
                                        Completion completion)
{
    // The queue is held weakly: if its owner destroys it before the answer arrives, the
    // completion is dropped rather than run on a dead queue.
    DispatchQueue::global().async([request, target = queue.reference(),
                                   completion = std::move(completion)]() mutable {
        // Held by shared_ptr because the operation's lambda is not mutable: its captures are
        // const, yet the outcome they point to can still be moved from.
        auto outcome = std::make_shared<Outcome>(perform(request));
        target.addOperation([outcome, completion = std::move(completion)] {
            // Set whenever an answer arrived, even with an empty body, so the completion can tell
            // an empty answer from a failure, where data is nullopt and the error is set.
            std::optional<std::string> data;
            if (outcome->response)
                data = std::move(outcome->body);
            completion(std::move(outcome->response), std::move(data), std::move(outcome->error));
        });
    });
}

} // namespace quill
