#include "demo/DemoServices.h"

#include "demo/DemoCatalogue.h"
#include "demo/DemoClips.h"
#include "demo/DemoRecords.h"
#include "demo/DemoThumbnail.h"
#include "settings/AppConfig.h"

#include <httplib.h>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace quill {

// DemoServer.h states the interval itself and does not include DemoAccount; this stops the build
// when the two values drift apart.
static_assert(DemoServer::kDefaultPollInterval == DemoAccount::kDefaultInterval);

namespace {

constexpr std::size_t kChannelPageSize = 30;
constexpr std::size_t kSearchPageSize = 20;

void sendJson(httplib::Response& response, int status, const JsonValue& body)
{
    response.status = status;
    response.set_content(Json::serialize(body), "application/json; charset=utf-8");
}

// The short error form, {"error": "message"}, used by the Invidious and Wevidi answers. The
// subscription list uses the nested form below instead.
void sendError(httplib::Response& response, int status, const std::string& message)
{
    sendJson(response, status, JsonObject{{"error", message}});
}

// The Data API's error resource.
void sendDataApiError(httplib::Response& response, int status, const std::string& reason, const std::string& message)
{
    // The HTTP status appears again as "code" in the body, and the message appears both at the top
    // and in the "errors" list. The status word knows two cases: 401 gives UNAUTHENTICATED and any
    // other status INVALID_ARGUMENT.
    sendJson(response, status,
             JsonObject{{"error", JsonObject{{"code", status},
                                             {"message", message},
                                             {"errors", JsonArray{JsonObject{{"message", message}, {"domain", "global"}, {"reason", reason}}}},
                                             {"status", status == 401 ? "UNAUTHENTICATED" : "INVALID_ARGUMENT"}}}});
}

// Works character by character on the input, so the '&' of an entity just written is not escaped
// again: "a<b" becomes "a&lt;b". The quote is included because the sign-in form puts a request's
// code inside a double-quoted attribute.
std::string htmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Escapes the title but inserts body as it is, since body carries markup. A caller that puts
// request text into body has to pass it through htmlEscape first.
std::string page(const std::string& title, const std::string& body)
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title)
        + "</title></head><body style=\"font-family:sans-serif;max-width:40em;margin:2em auto\"><h1>"
        + htmlEscape(title) + "</h1>" + body + "</body></html>";
}

// Reads a count or position from the query. A missing parameter, text that does not start with a
// number and a value too large for long long give the fallback, while a negative number gives 0.
// std::stoll stops at the first character that does not fit, so "12abc" counts as 12.
std::size_t numberParam(const httplib::Request& request, const char* name, std::size_t fallback)
{
    if (!request.has_param(name))
        return fallback;
    try {
        long long value = std::stoll(request.get_param_value(name));
        return value < 0 ? 0 : std::size_t(value);
    } catch (...) {
        return fallback;
    }
}

} // namespace

// State shared by the owner, the serving side and the clip maker. The threads reach it through a
// raw pointer, so it stays at one heap address and must outlive them; the destructor waits for
// them before it is freed. port, running and problem are plain members because they are settled
// before the serving thread starts.
struct DemoServices::Impl {
    Options options;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    bool running = false;
    std::string problem;
    DemoAccount account;
    std::filesystem::path clipFolder;
    // Valid only when this run started making clips; waitForClips() and the destructor test that
    // before they wait.
    std::future<bool> clipMaker;
    // Written by the clip maker while handlers read it, hence atomic. It can turn true long after
    // the server has begun to answer.
    std::atomic<bool> clipsReady{false};
    // Lets the constructor stop waiting when listening ends before is_running() was ever seen
    // true.
    std::atomic<bool> listenReturned{false};

    std::mutex thumbnailMutex;
    // Holds shared pointers, so a handler can go on reading its picture after it has released the
    // mutex.
    std::map<std::string, std::shared_ptr<const std::string>> thumbnails; // drawn once, by path

    // Members are initialised in the order of their declaration: options comes before account, so
    // pollInterval can be read from it here after the move.
    explicit Impl(Options o) : options(std::move(o)), account(options.pollInterval) {}

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Built anew for each request. While clips are still being made, records come without streams;
    // once clipsReady is set, the next request gets them with no restart.
    DemoRecords::Addresses addresses(bool pathOnly) const
    {
        DemoRecords::Addresses a;
        a.origin = origin();
        a.pathOnlyThumbnails = pathOnly;
        if (clipsReady)
            a.clips = origin() + "/clips/";
        return a;
    }

    void routes();
    void invidious(const httplib::Request& request, httplib::Response& response, bool pathOnly, const std::string& rest);
    void wevidi(const httplib::Request& request, httplib::Response& response);
    void subscriptions(const httplib::Request& request, httplib::Response& response);
    void devicePage(const httplib::Request& request, httplib::Response& response, bool approve);
    void thumbnail(const std::string& path, const std::string& text, std::uint32_t colour, httplib::Response& response,
                   int width = DemoThumbnail::kWidth);
};

// Connects paths to handlers. The handlers run on the server's worker threads, several at a time,
// so what they share has to be constant, atomic, locked or, like account, left to its own class.
// They use origin() at request time, because the port is not yet known when the routes are
// registered.
void DemoServices::Impl::routes()
{
    // The first group is empty unless the path starts with "/alt", and that alone selects
    // path-only thumbnails. "/alt/api/v1/videos/ID" gives pathOnly true and the rest "videos/ID".
    server.Get(R"((/alt)?/api/v1/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        invidious(request, response, request.matches[1].length() > 0, request.matches[2]);
    });
    server.Get("/api", [this](const httplib::Request& request, httplib::Response& response) { wevidi(request, response); });
    server.Get("/.well-known/openid-configuration", [this](const httplib::Request&, httplib::Response& response) {
        const std::string o = origin();
        sendJson(response, 200,
                 JsonObject{{"issuer", o},
                            {"authorization_endpoint", o + "/o/oauth2/v2/auth"},
                            {"device_authorization_endpoint", o + "/device/code"},
                            {"token_endpoint", o + "/token"},
                            {"userinfo_endpoint", o + "/v1/userinfo"},
                            {"revocation_endpoint", o + "/revoke"},
                            {"jwks_uri", o + "/oauth2/v3/certs"},
                            {"response_types_supported", JsonArray{"code", "token", "id_token"}},
                            {"subject_types_supported", JsonArray{"public"}},
                            {"id_token_signing_alg_values_supported", JsonArray{"RS256"}},
                            {"scopes_supported", JsonArray{"openid", "email", "profile"}},
                            {"grant_types_supported",
                             JsonArray{"authorization_code", "refresh_token", "urn:ietf:params:oauth:grant-type:device_code"}}});
    });
    server.Post("/device/code", [this](const httplib::Request& request, httplib::Response& response) {
        // The second argument is the page where the user enters the code, the "/device" route
        // below.
        auto answer = account.deviceCode(request.body, origin() + "/device");
        sendJson(response, answer.status, answer.body);
    });
    server.Post("/token", [this](const httplib::Request& request, httplib::Response& response) {
        auto answer = account.token(request.body);
        sendJson(response, answer.status, answer.body);
    });
    server.Post("/revoke", [this](const httplib::Request& request, httplib::Response& response) {
        // The token may come in the body or in the query. For "/revoke?token=x" find gives 7, so
        // the text from position 8, "token=x", is passed on. With no '?' npos + 1 wraps round to 0
        // and the whole target is passed.
        auto answer = account.revoke(request.body.empty() ? request.target.substr(std::min(request.target.size(), request.target.find('?') + 1)) : request.body);
        sendJson(response, answer.status, answer.body);
    });
    server.Get("/device", [this](const httplib::Request& request, httplib::Response& response) {
        std::string code = htmlEscape(request.get_param_value("code"));
        response.set_content(page("Quill demo sign-in",
                                  "<p>Enter the code Quill shows to sign in to the demo account.</p>"
                                  "<form action=\"/device/approve\"><input name=\"code\" value=\"" + code + "\" autofocus> "
                                  "<button>Allow</button> <button formaction=\"/device/deny\">Deny</button></form>"),
                             "text/html; charset=utf-8");
    });
    server.Get("/device/approve", [this](const httplib::Request& request, httplib::Response& response) {
        devicePage(request, response, true);
    });
    server.Get("/device/deny", [this](const httplib::Request& request, httplib::Response& response) {
        devicePage(request, response, false);
    });
    server.Get("/youtube/v3/subscriptions", [this](const httplib::Request& request, httplib::Response& response) {
        subscriptions(request, response);
    });
    // The file name after the id is matched but not captured: every quality of a video gets the
    // same picture under one cache key, "/vi/ID", whatever size the record reports for it.
    server.Get(R"(/vi/([A-Za-z0-9_-]{11})/[A-Za-z0-9]+\.jpg)", [this](const httplib::Request& request, httplib::Response& response) {
        const DemoVideo* video = DemoCatalogue::video(request.matches[1].str());
        if (!video) {
            response.status = 404;
            return;
        }
        thumbnail("/vi/" + video->id, video->title, DemoCatalogue::thumbnailColour(*video), response);
    });
    server.Get(R"(/ggpht/([A-Za-z0-9_-]+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
        const DemoChannel* channel = DemoCatalogue::channel(request.matches[1].str());
        if (!channel) {
            response.status = 404;
            return;
        }
        // Avatars are shown cropped to a circle: a square with the name's initials and its
        // number ("AC14").
        std::string initials;
        // Keeps the first character of each word, and all digits of a word that begins with one.
        // "Alpha Channel 14" gives "AC14", while the 3 in "Ab3" is dropped because it does not
        // start a word.
        bool wordStart = true;
        bool inNumber = false;
        for (char c : channel->name) {
            inNumber = (wordStart || inNumber) && c >= '0' && c <= '9';
            if ((wordStart && c != ' ') || inNumber)
                initials += c;
            wordStart = c == ' ';
        }
        // The width is set to the thumbnail's height, which makes the picture square.
        thumbnail("/ggpht/" + channel->id, initials, channel->colour, response, DemoThumbnail::kHeight);
    });
    server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        const std::string o = origin();
        response.set_content(page("Quill demo services",
                                  "<ul><li>Invidious API: " + o + "/api/v1</li><li>Invidious API with path-only thumbnails: " + o
                                      + "/alt/api/v1</li><li>Wevidi API: " + o + "/api</li><li>OpenID configuration: " + o
                                      + "/.well-known/openid-configuration</li><li>Data API: " + o
                                      + "/youtube/v3/</li><li><a href=\"/device\">Approve a sign-in</a></li></ul>"),
                             "text/html; charset=utf-8");
    });
}

// Answers with the picture for key, drawing it on the first request. The key must determine text,
// colour and width, since a stored picture is returned without comparing them.
void DemoServices::Impl::thumbnail(const std::string& key, const std::string& text, std::uint32_t colour,
                                   httplib::Response& response, int width)
{
    std::shared_ptr<const std::string> bytes;
    {
        std::lock_guard lock(thumbnailMutex);
        bytes = thumbnails[key];
    }
    if (!bytes) {
        // Drawn without the lock, so a slow drawing does not hold up requests for other pictures.
        // Two first requests for one key may both draw it; the later one replaces the stored
        // pointer and each still sends its own bytes.
        bytes = std::make_shared<const std::string>(DemoThumbnail::png(text, colour, width));
        std::lock_guard lock(thumbnailMutex);
        thumbnails[key] = bytes;
    }
    response.set_content(*bytes, "image/png");
}

// Answers the part of the path after "/api/v1/". Fixed names are compared first, then prefixes
// with an id behind them; anything left over gets 404.
void DemoServices::Impl::invidious(const httplib::Request& request, httplib::Response& response, bool pathOnly,
                                   const std::string& rest)
{
    const auto a = addresses(pathOnly);
    if (rest == "trending" || rest == "popular") {
        sendJson(response, 200, DemoRecords::invidiousList(DemoCatalogue::trending(), a));
    } else if (rest == "top") {
        sendJson(response, 200, DemoRecords::invidiousList(DemoCatalogue::mostViewed(), a));
    } else if (rest == "search") {
        auto found = DemoCatalogue::search(request.get_param_value("q"));
        // Pages count from 1, and 0 or a negative page is taken as 1. With 45 results, page 3
        // covers 40 to 44, and page 4 starts at the clamped 45 and is empty.
        const std::size_t pageNumber = std::max<std::size_t>(1, numberParam(request, "page", 1));
        const std::size_t first = std::min(found.size(), (pageNumber - 1) * kSearchPageSize);
        found = {found.begin() + std::ptrdiff_t(first), found.begin() + std::ptrdiff_t(std::min(found.size(), first + kSearchPageSize))};
        sendJson(response, 200, DemoRecords::invidiousList(found, a));
    } else if (rest == "search/suggestions") {
        JsonArray suggestions;
        for (auto& s : DemoCatalogue::suggestions(request.get_param_value("q")))
            suggestions.push_back(JsonValue(s));
        sendJson(response, 200, JsonObject{{"query", request.get_param_value("q")}, {"suggestions", std::move(suggestions)}});
    } else if (rest.rfind("videos/", 0) == 0) {
        const DemoVideo* video = DemoCatalogue::video(rest.substr(7));
        if (video)
            sendJson(response, 200, DemoRecords::invidiousVideo(*video, a));
        else
            sendError(response, 404, "This video is unavailable");
    } else if (rest.rfind("captions/", 0) == 0) {
        // WebVTT, as instances answer a track's address.
        const DemoVideo* video = DemoCatalogue::video(rest.substr(9));
        // The label comes from the address that invidiousVideo writes into the record, so both
        // sides have to use the label and not the language code. An unknown video ends in the same
        // 404 as an unknown label.
        const std::string label = request.get_param_value("label");
        for (const auto& track : DemoRecords::captionTracks())
            if (video && label == track.label) {
                response.set_content(DemoRecords::captionsText(*video, track), "text/vtt; charset=utf-8");
                return;
            }
        sendError(response, 404, "No such caption track");
    } else if (rest.rfind("channels/", 0) == 0 && rest.size() > 16 && rest.compare(rest.size() - 7, 7, "/videos") == 0) {
        // The prefix "channels/" has 9 characters and "/videos" has 7, so a length above 16 means
        // the id has at least one. "channels/abc/videos" has 19, which leaves the 3 characters
        // "abc".
        const std::string id = rest.substr(9, rest.size() - 16);
        if (!DemoCatalogue::channel(id)) {
            sendError(response, 404, "This channel does not exist.");
            return;
        }
        auto all = DemoCatalogue::videosOf(id);
        // The continuation token is the index of the next page's first video.
        const std::size_t first = std::min(all.size(), numberParam(request, "continuation", 0));
        // With 70 videos the pages are 0 to 29, 30 to 59 and 60 to 69. The first two carry the
        // continuations "30" and "60"; the last has none, which tells the client to stop. A start
        // beyond the end gives an empty list.
        const std::size_t end = std::min(all.size(), first + kChannelPageSize);
        JsonObject body{{"videos", DemoRecords::invidiousList({all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(end)}, a)}};
        if (end < all.size())
            body["continuation"] = std::to_string(end);
        sendJson(response, 200, body);
    } else {
        sendError(response, 404, "Not found");
    }
}

void DemoServices::Impl::wevidi(const httplib::Request& request, httplib::Response& response)
{
    // The constant is read as a form field would be, so that it is compared in the same form as
    // the request's already decoded parameter. Being static, this is done once.
    static const std::string key = DemoAccount::parseForm(std::string("k=") + kWevidiKey)["k"];
    if (request.get_param_value("key") != key || request.get_param_value("uid") != kWevidiUserId) {
        sendError(response, 403, "Invalid API key or user id");
        return;
    }
    const auto a = addresses(false);
    const std::string action = request.get_param_value("action");
    if (action == "trending") {
        sendJson(response, 200, DemoRecords::wevidiList(DemoCatalogue::trending(), a));
    } else if (action == "search_videos") {
        sendJson(response, 200, DemoRecords::wevidiList(DemoCatalogue::search(request.get_param_value("term")), a));
    } else if (action == "video_info") {
        const DemoVideo* video = DemoCatalogue::video(request.get_param_value("video_id"));
        if (video)
            sendJson(response, 200, DemoRecords::wevidiVideo(*video, a));
        else
            sendError(response, 404, "Video not found");
    } else {
        sendError(response, 400, "Unknown action");
    }
}

// Answers the signed-in user's subscriptions, a page at a time. The checks run in a fixed order,
// token first, so a request without a valid token gets 401 whatever else is wrong with it.
void DemoServices::Impl::subscriptions(const httplib::Request& request, httplib::Response& response)
{
    const std::string authorization = request.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    // rfind with position 0 tests whether the header starts with "Bearer ", including the case and
    // the space; the substr after it is reached only when it does.
    if (authorization.rfind(bearer, 0) != 0 || !account.acceptsAccessToken(authorization.substr(bearer.size()))) {
        sendDataApiError(response, 401, "authError",
                         "Request had invalid authentication credentials. Expected OAuth 2 access token, login cookie or "
                         "other valid authentication credential.");
        return;
    }
    if (request.get_param_value("mine") != "true") {
        sendDataApiError(response, 400, "missingRequiredParameter", "No filter selected. Expected one of: channelId, id, mine");
        return;
    }
    const std::size_t maxResults = numberParam(request, "maxResults", 5);
    if (maxResults > 50) {
        sendDataApiError(response, 400, "invalidParameter", "Invalid value for parameter maxResults");
        return;
    }
    std::vector<const DemoChannel*> channels;
    for (const DemoChannel& c : DemoCatalogue::subscribedChannels())
        channels.push_back(&c);
    // Any other order keeps the catalogue's own. The stable sort leaves names that differ only in
    // case in their catalogue order, so pages fit together from one request to the next.
    if (request.get_param_value("order") == "alphabetical")
        std::stable_sort(channels.begin(), channels.end(), [](const DemoChannel* x, const DemoChannel* y) {
            return DemoCatalogue::lowercase(x->name) < DemoCatalogue::lowercase(y->name);
        });
    // Page tokens are opaque to clients; here "P" and the index of the page's first item.
    std::size_t first = 0;
    const std::string token = request.get_param_value("pageToken");
    if (!token.empty()) {
        // Wants "P" followed by one to seven digits. The limit on the length keeps the number
        // within what std::stoul can hold, so the conversion below cannot throw.
        if (token[0] != 'P' || token.size() > 8 || token.find_first_not_of("0123456789", 1) != std::string::npos || token.size() == 1) {
            sendDataApiError(response, 400, "invalidPageToken", "The request specifies an invalid page token.");
            return;
        }
        first = std::min(channels.size(), std::size_t(std::stoul(token.substr(1))));
    }
    // With 12 channels and 5 a page, the first page covers 0 to 4 and hands out "P5", the second
    // covers 5 to 9 with "P10" and "P0", and the third covers 10 and 11 with just the previous
    // token "P5".
    const std::size_t end = std::min(channels.size(), first + maxResults);
    const bool snippet = request.get_param_value("part").find("snippet") != std::string::npos;
    JsonArray items;
    for (std::size_t i = first; i < end; ++i) {
        const DemoChannel& c = *channels[i];
        JsonObject item{{"kind", "youtube#subscription"}, {"etag", "demo-etag-" + c.id}, {"id", "demo-subscription-" + c.id}};
        if (snippet) {
            const std::string thumb = origin() + DemoRecords::channelThumbnailPath(c);
            // The channel's place in the catalogue, not on the page, so its date does not change
            // with the sort order. This needs subscribedChannels() to give the same contiguous
            // storage on every call.
            const std::size_t index = std::size_t(&c - DemoCatalogue::subscribedChannels().data());
            // Month and day come from the index, so index 13 gives 2023-02-14. The day never goes
            // above 28, which makes the date valid in every month.
            const std::string published = "2023-" + std::string(index % 12 < 9 ? "0" : "") + std::to_string(index % 12 + 1) + "-"
                + (index % 28 < 9 ? "0" : "") + std::to_string(index % 28 + 1) + "T10:00:00.000Z";
            item["snippet"] = JsonObject{
                {"publishedAt", published},
                {"title", c.name},
                {"description", "A channel of the Quill demo catalogue."},
                {"resourceId", JsonObject{{"kind", "youtube#channel"}, {"channelId", c.id}}},
                {"channelId", "UCquilldemoviewer0000000"},
                {"thumbnails", JsonObject{{"default", JsonObject{{"url", thumb}}},
                                          {"medium", JsonObject{{"url", thumb}}},
                                          {"high", JsonObject{{"url", thumb}}}}}};
        }
        items.push_back(std::move(item));
    }
    JsonObject body{{"kind", "youtube#subscriptionListResponse"}, {"etag", "demo-etag-list"}};
    if (end < channels.size())
        body["nextPageToken"] = "P" + std::to_string(end);
    // Steps back one page but not below the start: from 7 with 5 a page the token is "P2", and
    // from 3 it is "P0".
    if (first > 0)
        body["prevPageToken"] = "P" + std::to_string(first > maxResults ? first - maxResults : 0);
    body["pageInfo"] = JsonObject{{"totalResults", channels.size()}, {"resultsPerPage", maxResults}};
    body["items"] = std::move(items);
    sendJson(response, 200, body);
}

// Serves both the approve and the deny address. The status matters as well as the page, because
// approveOnPort() returns it to its caller: 200 when the code was pending, otherwise 404.
void DemoServices::Impl::devicePage(const httplib::Request& request, httplib::Response& response, bool approve)
{
    const std::string code = request.get_param_value("code");
    const bool done = approve ? account.approve(code) : account.deny(code);
    response.status = done ? 200 : 404;
    std::string text = done ? (approve ? "Quill is now signed in to the demo account. Go back to Quill and press Done!."
                                       : "The sign-in was denied.")
                            : "No pending sign-in has the code " + code + ".";
    response.set_content(page("Quill demo sign-in", "<p>" + htmlEscape(text) + "</p>"), "text/html; charset=utf-8");
}

// Returns once the server is listening or the port has been refused; it does not wait for the
// clips. A refused port throws nothing: running stays false and problem holds the reason.
DemoServices::DemoServices(Options options) : d(std::make_unique<Impl>(std::move(options)))
{
    d->clipFolder = d->options.dataFolder.empty() ? DemoClips::defaultFolder() : d->options.dataFolder;
    d->clipsReady = !d->clipFolder.empty() && DemoClips::present(d->clipFolder);
    // ffmpeg can take a while, so the clips are made on another thread and the server answers
    // meanwhile. The flag is set before the task ends, so whoever waits on clipMaker sees its
    // final value afterwards.
    if (!d->clipsReady && d->options.makeClips && !d->clipFolder.empty())
        d->clipMaker = std::async(std::launch::async, [impl = d.get()] {
            bool made = DemoClips::make(impl->clipFolder);
            impl->clipsReady = made;
            return made;
        });
    if (!d->clipFolder.empty()) {
        // The folder is made only by a run that makes clips; a mount needs it to exist.
        std::error_code error;
        if (d->options.makeClips)
            std::filesystem::create_directories(d->clipFolder, error);
        // The calls that take an error code do not throw. When the folder could not be made, this
        // test fails and the server runs without the "/clips" mount.
        if (std::filesystem::is_directory(d->clipFolder, error))
            d->server.set_mount_point("/clips", d->clipFolder.string());
    }

    d->routes();
    // Short keep-alive: stopping waits for idle connections to time out.
    d->server.set_keep_alive_timeout(1);
    // SO_REUSEADDR only: httplib's default adds SO_REUSEPORT, with which a second instance
    // would share a port already in use instead of being refused.
    d->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Binding happens here and listening later in the thread, so the port is known, and a port in
    // use is noticed, before anything is served.
    if (d->options.port == 0) {
        d->port = d->server.bind_to_any_port("127.0.0.1");
    } else if (d->server.bind_to_port("127.0.0.1", d->options.port)) {
        d->port = d->options.port;
    } else {
        d->port = -1;
    }
    if (d->port <= 0) {
        d->port = 0;
        d->problem = "cannot listen on 127.0.0.1:" + std::to_string(d->options.port) + " (in use?)";
        return;
    }
    // Set before the thread starts, like port, so later readers need no lock.
    d->running = true;
    d->thread = std::thread([impl = d.get()] {
        impl->server.listen_after_bind();
        impl->listenReturned = true;
    });
    // stop() does nothing to a server that has not begun to listen: wait for it, so that
    // the destructor can always end the serving thread.
    while (!d->server.is_running() && !d->listenReturned)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stops the server first, which lets listen_after_bind() return and the join finish. The clip
// maker is not interrupted, so destruction can last until ffmpeg is done; it has to be waited for
// because it still uses the Impl. After a refused port there is no thread, but there may be a clip
// maker.
DemoServices::~DemoServices()
{
    if (d->thread.joinable()) {
        d->server.stop();
        d->thread.join();
    }
    if (d->clipMaker.valid())
        d->clipMaker.wait();
}

bool DemoServices::isRunning() const { return d->running; }
const std::string& DemoServices::problem() const { return d->problem; }
int DemoServices::port() const { return d->port; }
std::string DemoServices::origin() const { return d->origin(); }
DemoAccount& DemoServices::account() { return d->account; }

std::filesystem::path DemoServices::clipFolder() const { return d->clipFolder; }
bool DemoServices::clipsReady() const { return d->clipsReady; }

std::vector<std::string> DemoServices::mostViewedIds() const
{
    std::vector<std::string> ids;
    for (const DemoVideo* video : DemoCatalogue::mostViewed())
        ids.push_back(video->id);
    return ids;
}

// The tokens come from the same DemoAccount that the token endpoint and the subscription list ask,
// which is why those accept them.
DemoServer::Tokens DemoServices::signIn()
{
    auto [access, refresh] = d->account.signIn();
    return {std::move(access), std::move(refresh)};
}

// wait() leaves the future valid, where get() would use it up, so this can be called again and the
// destructor can still wait. If nothing was being made, the answer is what the constructor found.
bool DemoServices::waitForClips()
{
    if (d->clipMaker.valid())
        d->clipMaker.wait();
    return d->clipsReady;
}

// The addresses contain the bound port, so this is of use only while isRunning() is true; after a
// refused port they would name port 0.
Config DemoServices::configuration() const
{
    Config config;
    config.setValue(AppConfig::kDefaultApiEndpoint, invidiousApi());
    config.setValue(AppConfig::kFixedInvidiousBase, origin());
    config.setValue(AppConfig::kWevidiEndpoint, origin());
    config.setValue(AppConfig::kWevidiKey, kWevidiKey);
    config.setValue(AppConfig::kWevidiUserId, kWevidiUserId);
    config.setValue(AppConfig::kOauthClientId, DemoAccount::kClientId);
    config.setValue(AppConfig::kOauthClientSecret, DemoAccount::kClientSecret);
    config.setValue(AppConfig::kOpenIdConfigurationUrl, openIdConfigurationUrl());
    config.setValue(AppConfig::kDataApiBase, dataApiBase());
    return config;
}

// Works through the same address as the page's Allow button, so it can reach services in another
// process. The code is encoded because a character such as '&' or '+' would otherwise change the
// query.
int DemoServices::approveOnPort(int port, const std::string& userCode)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    auto result = client.Get(("/device/approve?code=" + httplib::detail::encode_query_param(userCode)).c_str());
    // The result converts to false when no answer arrived, for example because nothing listens on
    // the port. That gives 0, which no HTTP status uses.
    return result ? result->status : 0;
}

} // namespace quill
