#include "playback/VideoPlayer.h"

#include "context/ApplicationContext.h"
#include "catalogue/InstanceFailover.h"
#include "catalogue/KestrelUtils.h"
#include "catalogue/VideoRecord.h"
#include "platform/foundation/threads/BackgroundWork.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/loading/URL.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/alerts/ProgressHUD.h"
#include "platform/ui/View.h"
#include "library/Library.h"
#include "playback/MoviePlayerViewController.h"
#include "playback/VideoStreams.h"
#include "playback/WatchSession.h"
#include "settings/Settings.h"

namespace quill {
namespace {

// Sessions with an overlay up; the network activity indicator shows while any has one.
int loadingSessions = 0; // main thread only

std::string describe(const Error& error)
{
    return error.description.empty() ? error.text() : error.description;
}

} // namespace

// What the worker hands to the main thread.
struct VideoPlayer::Lookup {
    std::optional<std::string> url;
    std::string audioURL;
    std::string problem;
    NowPlayingInfo nowPlaying;
    HistoryEntry watched;
    VideoStreams::Qualities qualities;
    std::vector<PlayerViewController::Caption> captions;
};

std::shared_ptr<VideoPlayer> VideoPlayer::create()
{
    // Not a toolkit object itself: it owns one (mp), released on the main thread with it.
    return std::shared_ptr<VideoPlayer>(new VideoPlayer());
}

VideoPlayer::VideoPlayer() : mp_(make<MoviePlayerViewController>())
{
    auto& center = NotificationCenter::defaultCenter();
    becameActive_ = center.addObserver(Application::kDidBecomeActiveNotification, nullptr,
                                       [this](const Notification&) { resume(); });
    enteredBackground_ = center.addObserver(Application::kDidEnterBackgroundNotification, nullptr,
                                            [this](const Notification&) { suspend(); });
}

VideoPlayer::~VideoPlayer()
{
    becameActive_.reset();
    enteredBackground_.reset();
    finish_.reset();
    if (bgTaskID_ != Application::kBackgroundTaskInvalid)
        Application::sharedApplication().endBackgroundTask(bgTaskID_);
    if (loading_ && --loadingSessions == 0)
        Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

VideoPlayer::StreamChoice VideoPlayer::chooseStream(const JsonValue& record, Backend backend, std::int32_t defRes,
                                                    std::string_view instanceBase)
{
    const VideoRecord video(record, backend);
    const bool wevidi = backend == Backend::Wevidi;
    const std::size_t chosen = wevidi ? (defRes == 0 ? 1 : 0) : (defRes != 0 ? 1 : 0);
    // Many instances send a single entry: the nearest one below the chosen index serves.
    std::optional<std::string> url;
    std::size_t index = chosen + 1;
    while (!url && index-- > 0)
        url = video.streamURL(index);
    if (!url)
        return {std::nullopt, {}, std::string("the record has no stream under \"") +
                                      (wevidi ? VideoRecord::kWevidiSourcesKey : VideoRecord::kFormatStreamsKey) + "\""};
    if (!instanceBase.empty()) {
        if (auto resolved = URL::recordAddress(*url, instanceBase))
            url = std::move(resolved);
    }
    if (!URL::isHttpAddress(*url))
        return {std::nullopt, {}, "the stream address is not http or https"};
    // streamURL found the entry, so the list and the index exist.
    const JsonValue& entry = Json::find(record, wevidi ? VideoRecord::kWevidiSourcesKey : VideoRecord::kFormatStreamsKey)
                                 ->get_array()[index];
    return {std::move(url), VideoStreams::soundFor(record, entry), {}};
}

VideoPlayer::Lookup VideoPlayer::lookUp(const std::string& identifier)
{
    Lookup lookup;
    auto settings = Settings::current();
    const Backend backend = settings ? settings->selectedBackend() : Backend::Other;
    std::string answeredBy; // the streams come from the instance that answered
    const std::optional<JsonValue> record = KestrelUtils::getVideoFor(identifier, &answeredBy);
    if (!record || !record->is_object()) {
        lookup.problem = "no video record";
        return lookup;
    }
    StreamChoice choice = chooseStream(*record, backend, settings ? settings->defRes : 0, answeredBy);
    if (!choice.url) {
        lookup.problem = std::move(choice.problem);
        return lookup;
    }
    Log::write("wat = " + *choice.url);
    lookup.qualities = VideoStreams::qualities(*record, backend, *choice.url, choice.audioURL);
    lookup.captions = VideoStreams::captions(*record, backend, answeredBy); // the instance that sent the record
    lookup.url = std::move(choice.url);
    lookup.audioURL = std::move(choice.audioURL);
    // Now playing takes what the record has.
    const VideoRecord video(*record, backend);
    lookup.nowPlaying.title = video.title().value_or("");
    lookup.nowPlaying.artist = video.author().value_or("");
    lookup.watched = WatchSession::entryFor(*record, backend, identifier, answeredBy);
    return lookup;
}

void VideoPlayer::playVideo(const std::string& identifier, std::shared_ptr<View> view)
{
    if (!view)
        return;
    // The lookup starts first so that it runs while the overlay is built; its result comes
    // back through the main queue, after this call returned, so the overlay is up by then.
    BackgroundWork::run(
        DispatchQueue::Priority::High, [identifier] { return lookUp(identifier); },
        [self = shared_from_this(), identifier, view](Lookup lookup) {
            if (!lookup.url) {
                self->endLoading(*view);
                Log::write("Video " + identifier + " not played: " + lookup.problem);
                return;
            }
            self->present(std::move(lookup), *view);
        });
    ProgressHUD::showWithStatus(*view, kLoadingStatus);
    if (!loading_) {
        loading_ = true;
        if (loadingSessions++ == 0)
            Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
    }
}

void VideoPlayer::endLoading(View& host)
{
    if (loading_) {
        loading_ = false;
        if (--loadingSessions == 0)
            Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    }
    ProgressHUD::dismissFrom(host);
}

void VideoPlayer::present(Lookup lookup, View& host)
{
    ApplicationContext* delegate = ApplicationContext::shared();
    NavigationController* navigationController = delegate ? delegate->navigationController() : nullptr;
    if (!navigationController) {
        endLoading(host);
        Log::write("Video not played: no navigation controller to present the player on");
        return;
    }

    // The player's view (with its renderer) exists before the content opens: content opened
    // without a renderer would have to be opened again once the view showed.
    mp_->view();
    watch_.reset(); // the video shown before keeps its place, read before its content goes
    MoviePlayerController& player = mp_->moviePlayer();
    player.setContentURL(*lookup.url, lookup.audioURL);
    mp_->setTitle(lookup.nowPlaying.title);
    mp_->setQualities(std::move(lookup.qualities.list), lookup.qualities.selected);
    mp_->setCaptions(std::move(lookup.captions));
    player.prepareToPlay();
    player.setMovieSourceType(MovieSourceType::File);
    player.setControlStyle(MovieControlStyle::Fullscreen);

    // Only the session reacts to the finish: the controller does not dismiss itself.
    mp_->setDismissesOnFinish(false);
    finish_ = NotificationCenter::defaultCenter().addObserver(
        MoviePlayerController::kPlaybackDidFinishNotification, &player,
        [this](const Notification& notification) { movieFinished(notification); });

    mp_->view()->setFrame(host.bounds());
    endLoading(host);
    // Already up for an earlier video (another screen asked): it shows the new one.
    if (!mp_->presentingViewController())
        presentMoviePlayerViewControllerAnimated(*navigationController, mp_);
    host.setNeedsDisplay();
    watch_ = WatchSession::start(*mp_, std::move(lookup.watched), Library::history());
    player.play();
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(lookup.nowPlaying));

    auto& application = Application::sharedApplication();
    // A task still open from an earlier video that reported no finish is ended, not leaked.
    if (application.isBackgroundTaskOpen(bgTaskID_))
        application.endBackgroundTask(bgTaskID_);
    std::weak_ptr<VideoPlayer> weak = weak_from_this();
    bgTaskID_ = application.beginBackgroundTaskWithExpirationHandler([weak] {
        if (auto self = weak.lock())
            self->mp_->moviePlayer().stop();
    });
}

void VideoPlayer::movieFinished(const Notification& notification)
{
    const int* reason = notification.info<int>(MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey);
    if (reason && *reason != static_cast<int>(MovieFinishReason::PlaybackEnded)) {
        const Error* error = notification.info<Error>(MoviePlayerController::kErrorUserInfoKey);
        Log::write("ERROR = " + (error ? describe(*error) : std::string("(null)")));
        finish_.reset();
        mp_->moviePlayer().stop();
        ApplicationContext* delegate = ApplicationContext::shared();
        if (NavigationController* navigationController = delegate ? delegate->navigationController() : nullptr)
            dismissMoviePlayerViewControllerAnimated(*navigationController);
    }
    Application::sharedApplication().endBackgroundTask(bgTaskID_);
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::nullopt);
    if (mp_->isViewLoaded())
        mp_->view()->resignFirstResponder();
}

void VideoPlayer::suspend()
{
    mp_->moviePlayer().pause();
}

void VideoPlayer::resume()
{
    if (mp_->isFirstResponder())
        mp_->moviePlayer().play();
}

} // namespace quill
