/*
 * Turns a tapped row into a playing video and puts the screen back afterwards. didSelectRow hides
 * the bars and calls playVideo, which fetches the record, resolves one stream address from it and
 * builds a new player controller around that address. A false result restores the bars at once;
 * after a true one that falls to movieFinished, reached through the observation playVideo
 * registers. The checks that can refuse a video all come before the previous controller, its
 * observation and its watch session are let go.
 */
#include "playback/DirectPlayback.h"

#include "catalogue/InstanceFailover.h"
#include "catalogue/InstanceList.h"
#include "catalogue/VideoRecord.h"
#include "library/Library.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/loading/URL.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/View.h"
#include "playback/MoviePlayerViewController.h"
#include "playback/VideoStreams.h"
#include "playback/WatchSession.h"

namespace quill {
namespace {

// Zero-based, so 3 is the fourth entry. playVideo uses it for the address and again to fetch the
// entry itself; both must name the same stream.
constexpr std::size_t kStreamIndex = 3;
constexpr const char* kVideoPath = "api/v1/videos/";

} // namespace

DirectPlayback::DirectPlayback(ViewController& screen) : screen_(screen) {}

// Members go in reverse order of declaration: finish_, then watch_, then mp_, the same order in
// which playVideo replaces them.
DirectPlayback::~DirectPlayback() = default;

std::string DirectPlayback::videoAPIURL(const std::string& base, const std::string& videoId)
{
    return URL::joined(base, kVideoPath + URL::encodePathSegment(videoId));
}

std::optional<JsonValue> DirectPlayback::getVideoJSON(const std::string& videoId, std::string* answeredBy)
{
    if (videoId.empty()) {
        // "/api/v1/videos/" names no video (and some instances answer it with a list).
        Log::write("videoAPIURL not requested: the video id is empty");
        return std::nullopt;
    }
    InstanceList& instances = InstanceList::storedLists();
    std::vector<std::string> order = instances.askingOrder();
    if (order.empty())
        order.emplace_back(); // nothing configured: the request fails as it always did
    auto answer = InstanceFailover::ask(instances, order, [&videoId](const std::string& base, std::string& reason) {
        const std::string url = videoAPIURL(base, videoId);
        Log::write("videoAPIURL = " + url);
        std::optional<JsonValue> record = InstanceFailover::get(url, reason);
        // Valid JSON of another kind, such as a list, counts as a failed answer: the record is
        // emptied and the reason filled in, so the next instance gets its turn.
        if (record && !record->is_object()) {
            reason = "not a video record";
            record.reset();
        }
        return record;
    });
    if (!answer)
        return std::nullopt;
    // Written on success only; after a failure the caller's string is as it was.
    if (answeredBy)
        *answeredBy = answer->base;
    return std::move(answer->value);
}

void DirectPlayback::setBarsHidden(bool hidden)
{
    if (NavigationController* nav = screen_.navigationController())
        nav->setNavigationBarHidden(hidden, false);
    if (TabBarController* tabs = screen_.tabBarController())
        tabs->tabBar().setHidden(hidden);
}

void DirectPlayback::didSelectRow(TableView& tableView, const IndexPath& indexPath, const std::string& videoId)
{
    setBarsHidden(true);
    if (!playVideo(videoId))
        setBarsHidden(false); // nothing came up whose finish would bring them back
    // Runs on both outcomes, so a row whose video failed does not stay selected.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

bool DirectPlayback::playVideo(const std::string& videoId)
{
    std::string answeredBy;
    // Replaced before any check, so after a refused video videoJSON_ may be empty or belong to
    // that video while mp_ still holds the earlier one.
    videoJSON_ = getVideoJSON(videoId, &answeredBy);
    if (!videoJSON_) {
        Log::write("Video " + videoId + " not played: no video record");
        return false;
    }
    std::optional<std::string> url = VideoRecord(*videoJSON_, Backend::Invidious).adaptiveFormatURL(kStreamIndex);
    // When recordAddress yields nothing, url keeps the record's own text and the http check below
    // decides on it.
    if (url) {
        // A path-only stream address is the answering instance's.
        if (auto resolved = URL::recordAddress(*url, answeredBy))
            url = std::move(resolved);
    }
    if (!url) {
        Log::write("Video " + videoId + " not played: the record has no fourth \"adaptiveFormats\" entry with a \"url\"");
        return false;
    }
    if (!URL::isHttpAddress(*url)) {
        Log::write("Video " + videoId + " not played: the stream address is not http or https");
        return false;
    }
    NavigationController* nav = screen_.navigationController();
    if (!nav) {
        Log::write("Video " + videoId + " not played: no navigation controller to present the player on");
        return false;
    }

    // The previous controller's observation ends here even when its player never reported.
    finish_.reset();
    // The old session was started on the controller mp_ still holds, so it is released before mp_
    // is replaced.
    watch_.reset();
    // A stream of pictures only plays with the record's sound.
    const JsonValue& entry = Json::find(*videoJSON_, VideoRecord::kAdaptiveFormatsKey)->get_array()[kStreamIndex];
    // The lookup above goes unchecked because adaptiveFormatURL has already found an address at
    // this index. entry refers into videoJSON_, which must not change while it is used.
    const std::string sound = VideoStreams::soundFor(*videoJSON_, entry);
    mp_ = make<MoviePlayerViewController>(*url, sound);
    MoviePlayerController& player = mp_->moviePlayer();
    const VideoStreams::Qualities qualities = VideoStreams::qualities(*videoJSON_, Backend::Invidious, *url, sound);
    mp_->setQualities(qualities.list, qualities.selected);
    mp_->setCaptions(VideoStreams::captions(*videoJSON_, Backend::Invidious, answeredBy));
    mp_->setTitle(VideoRecord(*videoJSON_, Backend::Invidious).title().value_or(""));
    player.prepareToPlay();
    player.setMovieSourceType(MovieSourceType::Streaming);
    // movieFinished alone decides about dismissal; otherwise a video that reached its end could
    // close itself.
    mp_->setDismissesOnFinish(false);
    // Bound to this one player, and registered before play() so that an early failure is heard
    // too.
    finish_ = NotificationCenter::defaultCenter().addObserver(
        MoviePlayerController::kPlaybackDidFinishNotification, &player,
        [this](const Notification& notification) { movieFinished(notification); });

    if (screen_.isViewLoaded())
        mp_->view()->setFrame(screen_.view()->bounds());
    presentMoviePlayerViewControllerAnimated(*nav, mp_);
    Log::write("We are playing: " + *url);
    watch_ = WatchSession::start(*mp_, WatchSession::entryFor(*videoJSON_, Backend::Invidious, videoId, answeredBy),
                                 Library::history());
    player.play();
    return true;
}

void DirectPlayback::movieFinished(const Notification& notification)
{
    const int* reason = notification.info<int>(MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey);
    // A notification without a reason is treated like a normal end. finish_ stays registered on
    // this return, since the later report has to arrive here as well.
    if (!reason || *reason == static_cast<int>(MovieFinishReason::PlaybackEnded))
        return; // the player stays at its end; Done reports reason 2 later
    const Error* error = notification.info<Error>(MoviePlayerController::kErrorUserInfoKey);
    // Prefers the description, falls back to text() when that is empty, and logs "(null)" when the
    // notification carries no error.
    Log::write("ERROR = " + (error ? (error->description.empty() ? error->text() : error->description)
                                   : std::string("(null)")));
    // Ended before the dismissal, so a further finish report cannot run this a second time. watch_
    // is not released here; it lasts until the next successful playVideo or destruction.
    finish_.reset();
    dismissMoviePlayerViewControllerAnimated(screen_);
    setBarsHidden(false);
}

} // namespace quill
