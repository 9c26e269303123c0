#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// The video-record request (DirectPlayback::getVideoJSON) for a list of ids at once, as the
// favourites' resolving pass needs it: one request per id, each through the transport on a
// connection of its own, up to kConcurrentRequests of them at a time, off the main thread;
// the records are joined in the ids' order.
class VideoRecordBatch {
public:
    VideoRecordBatch() = delete;

    static constexpr std::size_t kConcurrentRequests = 8;

    // records[i] is the record of ids[i], nullopt where the request gave none.
    using Records = std::vector<std::optional<JsonValue>>;

    // Starts the requests and returns at once. done(records) runs on the main queue once
    // every request has ended, through BackgroundWork: done and what it captured are
    // released there, so it may hold a screen weakly and find it gone. Any thread.
    static void resolve(std::vector<std::string> ids, std::function<void(Records)> done);
    // The same, blocking the calling thread until every request has ended; for a thread
    // that may wait (never the main one).
    static Records resolveNow(const std::vector<std::string>& ids);
};

} // namespace quill
