/*
 * Builds the JSON bodies the fake server hands to screens under test, with values derived from the
 * record's index so that a test can predict them. The two builders only return text, and the
 * caller registers it with the server; routeWevidi does the registering itself, for an API whose
 * actions share one path. The server is passed to the builders for its URLs, so thumbnails load
 * from it too.
 */
#include "screens/ScreenRecords.h"

namespace quill::test {

std::string ScreenRecords::invidiousList(const FakeServer& server, int n)
{
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        std::string id = "inv-" + std::to_string(i);
        std::string thumbs;
        // The comma goes before every entry but the first, which keeps the list valid JSON for any
        // count, including n = 0, where the result is "[]".
        for (int t = 0; t < 4; ++t)
            thumbs += std::string(t ? "," : "") + "{\"url\":\"" + server.url("/vi/" + id + "/" + std::to_string(t) + ".jpg") + "\"}";
        out += std::string(i ? "," : "") + "{\"videoId\":\"" + id + "\",\"id\":\"detail-" + std::to_string(i)
            + "\",\"title\":\"Video " + std::to_string(i) + "\",\"author\":\"Author " + std::to_string(i)
            + "\",\"lengthSeconds\":" + std::to_string(61 + i) + ",\"viewCount\":" + std::to_string(1000 + i)
            + ",\"videoThumbnails\":[" + thumbs + "]}";
    }
    return out + "]";
}

std::string ScreenRecords::wevidiAnswer(const FakeServer& server, int n)
{
    std::string out = "{\"videos\":[";
    for (int i = 0; i < n; ++i) {
        std::string id = "wev-" + std::to_string(i);
        out += std::string(i ? "," : "") + "{\"video_id\":\"" + id + "\",\"title\":\"Wevidi " + std::to_string(i)
            + "\",\"author_displayname\":\"Creator " + std::to_string(i) + "\",\"length\":" + std::to_string(30 + i)
            + ",\"views\":" + std::to_string(7 + i) + ",\"thumbnail_small\":\"" + server.url("/wt/" + id + ".jpg")
            + "\"}";
    }
    return out + "]}";
}

void ScreenRecords::routeWevidi(FakeServer& server, std::string trending, std::string search)
{
    // The handler runs after this function has returned, so it holds its own copies of both
    // answers.
    server.respondWith("/api", [trending, search](const RecordedRequest& request) {
        if (request.target.find("action=trending") != std::string::npos)
            return FakeResponse::ok(trending);
        if (request.target.find("action=search_videos") != std::string::npos)
            return FakeResponse::ok(search);
        return FakeResponse::ok("{}");
    });
}

} // namespace quill::test
