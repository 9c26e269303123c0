#pragma once

#include "library/FollowedChannel.h"
#include "platform/foundation/Json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// "Latest": the newest videos of every followed channel, asked of the Invidious API base
// ("<base>/channels/<id>/videos", the id percent-encoded as a path segment) off the main
// thread, at most kMaxConcurrentRequests at a time, and merged by "published" (seconds since
// the epoch) newest first as the answers come; a video without "published" goes last, and
// equal times keep the order of arrival. Both answer shapes are read: the bare list and an
// object with the list under "videos". A channel whose request fails or whose answer holds
// no list is skipped with the log line "Latest: channel NAME (ID) skipped: WHY" and marked
// Failed; no alert is shown.
//
// Threads and ownership: made, started and read on the main thread; after each answer (on
// the main queue) kDidChangeNotification is posted with the feed as sender. The requests
// hold the feed weakly: a feed that goes away drops the answers still to come and starts
// no more requests.
class ChannelFeed : public std::enable_shared_from_this<ChannelFeed> {
public:
    static constexpr std::size_t kMaxConcurrentRequests = 4;
    static constexpr const char* kDidChangeNotification = "QuillChannelFeedDidChangeNotification";
    static constexpr const char* kPublishedKey = "published";

    enum class Status { Waiting, Loading, Loaded, Failed };
    struct Channel {
        FollowedChannel channel;
        Status status = Status::Waiting;
        std::string problem; // why it failed
    };

    static std::shared_ptr<ChannelFeed> create(std::vector<FollowedChannel> channels, std::string apiBase);

    // Sends the first requests; a second call does nothing.
    void start();
    bool isFinished() const { return finished_ == channels_.size(); }

    const std::vector<Channel>& channels() const { return channels_; }
    // The status of a channel of the feed, nullopt for another.
    std::optional<Status> statusOf(const std::string& channelId) const;
    // The merged videos, newest first (Invidious records as the channels sent them).
    const std::vector<JsonValue>& videos() const { return videos_; }

    static std::string videosURL(const std::string& apiBase, const std::string& channelId);
    // The records of a channel answer: the list itself, or the "videos" list of an object;
    // nullopt for anything else.
    static std::optional<JsonArray> videosIn(const JsonValue& answer);
    // Puts videos into feed, which is newest first, keeping it so.
    static void merge(std::vector<JsonValue>& feed, const JsonArray& videos);

private:
    struct Answer {
        std::optional<JsonArray> videos;
        std::string problem;
    };
    ChannelFeed(std::vector<FollowedChannel> channels, std::string apiBase);
    static Answer fetch(const std::string& url);
    void startNext();
    void finish(std::size_t index, Answer answer);

    std::vector<Channel> channels_;
    std::string apiBase_;
    std::vector<JsonValue> videos_;
    std::size_t next_ = 0;     // the next channel to ask
    std::size_t running_ = 0;  // requests under way
    std::size_t finished_ = 0; // channels answered (or failed)
    bool started_ = false;
};

} // namespace quill
