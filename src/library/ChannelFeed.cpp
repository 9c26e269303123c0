/*
 * Fetches the video lists of many channels in parallel and keeps one merged list. start() fills
 * the request slots through startNext(); each request runs fetch() in the background and hands its
 * Answer to finish(), which frees the slot, merges the videos or records the failure, and calls
 * startNext() again. The counters and lists carry no lock, as only the main-thread steps touch
 * them.
 */
#include "library/ChannelFeed.h"

#include "catalogue/InvidiousAPI.h"
#include "net/URLConnection.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/loading/URL.h"

#include <algorithm>

namespace quill {
namespace {

std::int64_t publishedOf(const JsonValue& video)
{
    return Json::integerValue(Json::find(video, ChannelFeed::kPublishedKey));
}

} // namespace

std::shared_ptr<ChannelFeed> ChannelFeed::create(std::vector<FollowedChannel> channels, std::string apiBase)
{
    // make_shared cannot reach the private constructor. A shared owner is needed because
    // startNext() takes weak_from_this().
    return std::shared_ptr<ChannelFeed>(new ChannelFeed(std::move(channels), std::move(apiBase)));
}

ChannelFeed::ChannelFeed(std::vector<FollowedChannel> channels, std::string apiBase) : apiBase_(std::move(apiBase))
{
    for (FollowedChannel& channel : channels)
        channels_.push_back({std::move(channel), Status::Waiting, {}});
}

std::string ChannelFeed::videosURL(const std::string& apiBase, const std::string& channelId)
{
    return URL::joined(apiBase, InvidiousAPI::kChannelQueryPrefix + URL::encodePathSegment(channelId)
                                    + InvidiousAPI::kChannelQuerySuffix);
}

std::optional<JsonArray> ChannelFeed::videosIn(const JsonValue& answer)
{
    if (answer.is_array())
        return answer.get_array();
    const JsonValue* videos = Json::find(answer, "videos");
    if (videos && videos->is_array())
        return videos->get_array();
    return std::nullopt;
}

void ChannelFeed::merge(std::vector<JsonValue>& feed, const JsonArray& videos)
{
    for (const JsonValue& video : videos) {
        if (!video.is_object())
            continue;
        const std::int64_t published = publishedOf(video);
        // After every video at least as new: equal times keep the order of arrival.
        auto at = std::find_if(feed.begin(), feed.end(), [&](const JsonValue& v) { return publishedOf(v) < published; });
        // With times 30, 20, 10 in feed, a video of 20 lands between 20 and 10. Each search starts
        // at the front, so videos need not come sorted.
        feed.insert(at, video);
    }
}

std::optional<ChannelFeed::Status> ChannelFeed::statusOf(const std::string& channelId) const
{
    for (const Channel& c : channels_)
        if (c.channel.channelId == channelId)
            return c.status;
    return std::nullopt;
}

ChannelFeed::Answer ChannelFeed::fetch(const std::string& url)
{
    std::optional<Error> error;
    const std::optional<std::string> body = URLConnection::sendSynchronousRequest(URLRequest(url), nullptr, &error);
    if (!body)
        return {std::nullopt, error ? error->text() : "the server answered with a status other than 200"};
    const std::optional<JsonValue> parsed = Json::parse(*body);
    if (!parsed)
        return {std::nullopt, "the answer is not JSON"};
    std::optional<JsonArray> videos = videosIn(*parsed);
    if (!videos)
        return {std::nullopt, "the answer holds no list of videos"};
    return {std::move(videos), {}};
}

void ChannelFeed::start()
{
    if (started_)
        return;
    started_ = true;
    startNext();
    // With no channels finish() never runs, so the one notification has to come from here.
    if (channels_.empty())
        NotificationCenter::defaultCenter().post(kDidChangeNotification, this);
}

void ChannelFeed::startNext()
{
    while (running_ < kMaxConcurrentRequests && next_ < channels_.size()) {
        const std::size_t index = next_++;
        Channel& channel = channels_[index];
        channel.status = Status::Loading;
        ++running_;
        std::weak_ptr<ChannelFeed> weak = weak_from_this();
        // The address is built here, before the work leaves this thread, and fetch() is static, so
        // the background part touches no member of the feed.
        BackgroundWork::run(
            DispatchQueue::Priority::Default, [url = videosURL(apiBase_, channel.channel.channelId)] { return fetch(url); },
            [weak, index](Answer answer) {
                // index stays valid because channels_ is filled in the constructor and never
                // resized; self keeps the feed alive while finish() runs.
                if (auto self = weak.lock())
                    self->finish(index, std::move(answer));
            });
    }
}

void ChannelFeed::finish(std::size_t index, Answer answer)
{
    // The slot must be free before startNext() looks at running_. Failures count as finished too,
    // otherwise isFinished() would never turn true.
    --running_;
    ++finished_;
    Channel& channel = channels_[index];
    if (answer.videos) {
        channel.status = Status::Loaded;
        merge(videos_, *answer.videos);
    } else {
        channel.status = Status::Failed;
        channel.problem = answer.problem;
        Log::write("Latest: channel " + channel.channel.name + " (" + channel.channel.channelId + ") skipped: " + answer.problem);
    }
    startNext();
    // Posted last, so observers see the merged videos and the next channel already Loading.
    NotificationCenter::defaultCenter().post(kDidChangeNotification, this);
}

} // namespace quill
