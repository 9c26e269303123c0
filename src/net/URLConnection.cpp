#include "net/URLConnection.h"

#include "net/ReceiveBuffer.h"
#include "net/UploadSource.h"
#include "platform/foundation/loading/CurlLibrary.h"
#include "platform/foundation/loading/CurlTransfer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/threads/MainThreadWait.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace quill {
namespace {

struct EasyCleanup {
    void operator()(CURL* curl) const { libcurl().easy_cleanup(curl); }
};
struct ListFree {
    void operator()(curl_slist* list) const { libcurl().slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListFree>;

// A URL may reach the log unless the caller marked it secret or it holds one of the
// request's secrets, as given or percent-encoded.
bool mayLogUrl(const URLRequest& request)
{
    return !request.urlIsSecret && (!request.url || !request.holdsSecret(*request.url));
}

bool holdsLineBreak(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// One line per header field, in the request's order: "Name: value", or "Name:" for a field
// without value, which makes libcurl leave out a header of that name it would add itself.
// A field holding a line break is left out, so that a value cannot add headers of its own.
// False when the list could not be built (out of memory).
bool buildHeaderList(const URLRequest& request, HeaderList& list)
{
    for (const auto& [name, value] : request.headerFields) {
        if (holdsLineBreak(name) || (value && holdsLineBreak(*value))) {
            Log::write("a header field holding a line break was left out of the request");
            continue;
        }
        const std::string line = value ? name + ": " + *value : name + ":";
        curl_slist* head = list.release();
        curl_slist* appended = libcurl().slist_append(head, line.c_str());
        list.reset(appended ? appended : head);
        if (!appended)
            return false;
    }
    return true;
}

void setMethod(CURL* curl, const URLRequest& request, UploadSource& upload, CurlTransfer& transfer)
{
    static const char empty[] = "";
    if (request.method == "GET") {
        libcurl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        // Not copied: the request outlives the transfer. Without a Content-Type field libcurl
        // sends "application/x-www-form-urlencoded".
        libcurl().easy_setopt(curl, CURLOPT_POSTFIELDS, request.body ? request.body->data() : empty);
        libcurl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(request.body ? request.body->size() : 0));
        transfer.setBody(CurlTransfer::Body::Post);
    } else if (request.method == "PUT") {
        libcurl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        upload.attach(curl);
        transfer.setBody(CurlTransfer::Body::Upload);
    } else if (request.method == "DELETE") {
        libcurl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    }
    // Any other method: nothing is set, and the transfer is a GET without a body.
}

std::optional<std::string> fail(CURLcode code, std::optional<Error>* error)
{
    Log::write("--- NSURLConnection+LibCurl Wrapper Error --- ret = " + std::to_string(static_cast<int>(code)));
    if (error)
        *error = Error{URLConnection::kErrorDomain, URLConnection::kErrorCode, {}};
    return std::nullopt;
}

} // namespace

std::optional<std::string> URLConnection::sendSynchronousRequest(const URLRequest& request,
                                                                 std::optional<URLResponse>* /*response: never written*/,
                                                                 std::optional<Error>* error)
{
    MainThreadWait wait;
    ReceiveBuffer buffer;
    HeaderList headers;
    UploadSource upload(request.body ? std::string_view(*request.body) : std::string_view());
    EasyHandle curl(libcurl().easy_init());
    if (!curl)
        return fail(CURLE_FAILED_INIT, error);

    // The address, the limits, trust and redirect rules, and the body's way to the buffer.
    CurlTransfer transfer(curl.get(), request, ReceiveBuffer::WriteMemoryCallback, &buffer);
    if (mayLogUrl(request))
        Log::write("itadakimasu = " + (request.url ? *request.url : std::string("(null)")));

    setMethod(curl.get(), request, upload, transfer);

    if (!request.headerFields.empty()) {
        if (!buildHeaderList(request, headers))
            return fail(CURLE_OUT_OF_MEMORY, error);
        libcurl().easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    }

    const CURLcode result = transfer.perform();
    if (result != CURLE_OK) {
        if (const std::string line = transfer.failureLine(); !line.empty())
            Log::write(line);
        return fail(result, error);
    }

    long status = 0;
    libcurl().easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    Log::write("response code:" + std::to_string(status));
    if (status != 200)
        return std::nullopt;
    return buffer.bytes();
}

} // namespace quill
