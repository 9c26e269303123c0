#pragma once

// Catalogue answers for screen tests: video records with each backend's keys.
#include "support/FakeServer.h"

#include <string>

namespace quill::test {

class ScreenRecords {
public:
    ScreenRecords() = delete;

    // n Invidious records "inv-<i>" (id "detail-<i>", author "Author <i>", 61 + i seconds,
    // four thumbnails on the server, entry 3 at /vi/inv-<i>/3.jpg), as a JSON list.
    static std::string invidiousList(const FakeServer& server, int n);
    // n Wevidi records "wev-<i>" (author_displayname "Creator <i>", length 30 + i), wrapped
    // in {"videos": [...]}.
    static std::string wevidiAnswer(const FakeServer& server, int n);
    // Routes the Wevidi API ("/api?...&action=NAME...") to an answer per action; other
    // actions answer "{}".
    static void routeWevidi(FakeServer& server, std::string trending, std::string search = "{\"videos\":[]}");
};

} // namespace quill::test
