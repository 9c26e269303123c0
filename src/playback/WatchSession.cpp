/*
 * Ties one playback to the watch history: it adds the star button, resumes at the saved position
 * and keeps that position up to date. start() constructs the session and begin() then looks up the
 * earlier entry, records the video and sets up the observers and the timer. From there sample()
 * copies the player's position into position_ and duration_, and save() writes those two to the
 * history, so a save still has values once the player is gone. When nothing is recorded, only the
 * star button is set up.
 */
#include "playback/WatchSession.h"

#include "catalogue/VideoRecord.h"
#include "library/WatchHistory.h"
#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/loading/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/PlayerViewController.h"
#include "platform/ui/application/Application.h"
#include "playback/FavoriteStar.h"

#include <chrono>

namespace quill {
namespace {

constexpr std::size_t kThumbnailIndex = 3; // the rows' thumbnail

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

HistoryEntry WatchSession::entryFor(const JsonValue& record, Backend keys, const std::string& identifier,
                                    const std::string& apiBase)
{
    const VideoRecord video(record, keys);
    HistoryEntry entry;
    entry.videoId = identifier;
    entry.title = video.title().value_or("");
    entry.author = video.author().value_or("");
    entry.duration = double(std::max<std::int64_t>(video.lengthSeconds(), 0));
    std::optional<std::string> thumbnail;
    // The decrement in the test makes the body see 3, 2, 1, 0 and stop at the first thumbnail
    // found; the unsigned index is never used below 0.
    for (std::size_t index = kThumbnailIndex + 1; index-- > 0 && !thumbnail;)
        thumbnail = video.thumbnailURL(index);
    entry.thumbnail = thumbnail ? URL::recordAddress(*thumbnail, apiBase).value_or("") : std::string();
    return entry;
}

// begin() cannot be part of the constructor: scheduleSave() calls weak_from_this(), which is empty
// until a shared pointer owns the session.
std::shared_ptr<WatchSession> WatchSession::start(PlayerViewController& player, HistoryEntry video, WatchHistory& history)
{
    std::shared_ptr<WatchSession> session(new WatchSession(player, std::move(video), history));
    session->begin();
    return session;
}

// The player must already be owned by a shared pointer, or shared_from_this() throws. history is
// kept as a reference and must outlive the session.
WatchSession::WatchSession(PlayerViewController& player, HistoryEntry video, WatchHistory& history)
    : player_(std::static_pointer_cast<PlayerViewController>(player.shared_from_this())),
      video_(std::move(video)),
      history_(history)
{
}

void WatchSession::begin()
{
    auto player = player_.lock();
    star_ = FavoriteStar::makeButton(video_.videoId);
    player->addTopBarButton(star_);
    recording_ = !video_.videoId.empty() && WatchHistory::isKept(UserDefaults::standardUserDefaults());
    if (!recording_)
        return;

    std::optional<double> resumeAt;
    // Looked up before record() below stores this playback under the same id. The earlier entry
    // also lends its length when the record gave none.
    if (const std::optional<HistoryEntry> earlier = history_.entry(video_.videoId)) {
        resumeAt = WatchHistory::resumePosition(*earlier);
        if (video_.duration <= 0)
            video_.duration = earlier->duration;
    }
    video_.watchedAt = now();
    video_.position = resumeAt.value_or(0);
    position_ = video_.position;
    duration_ = video_.duration;
    history_.record(video_);

    if (resumeAt) {
        player->moviePlayer().setInitialPlaybackTime(*resumeAt);
        Log::write("Resumed " + video_.videoId + " at " + PlayerViewController::formatTime(*resumeAt));
        // Weak, so that the notice's action, handed to the player, does not keep the player alive.
        std::weak_ptr<PlayerViewController> weakPlayer = player_;
        player->showNotice("Resumed at " + PlayerViewController::formatTime(*resumeAt), kStartOverTitle,
                           [weakPlayer] {
                               if (auto p = weakPlayer.lock())
                                   p->moviePlayer().setCurrentPlaybackTime(0);
                           },
                           kNoticeMilliseconds);
    }
    auto& center = NotificationCenter::defaultCenter();
    stateChanged_ = center.addObserver(MoviePlayerController::kPlaybackStateDidChangeNotification, &player->moviePlayer(),
                                       [this](const Notification&) { playbackStateChanged(); });
    terminating_ = center.addObserver(Application::kWillTerminateNotification, nullptr, [this](const Notification&) {
        sample();
        save();
    });
    scheduleSave();
}

WatchSession::~WatchSession()
{
    if (auto player = player_.lock())
        player->removeTopBarButton(star_);
    stateChanged_.reset();
    terminating_.reset();
    if (recording_) {
        sample();
        save();
    }
}

// Leaves the last values in place when the player is gone, and a length of 0 does not replace a
// known one. Paused at 95 s and then stopped, the player reads 0 and position_ stays 95; a jump to
// 0 while playing is taken.
void WatchSession::sample()
{
    auto player = player_.lock();
    if (!player)
        return;
    const MoviePlayerController& movie = player->moviePlayer();
    if (movie.duration() > 0)
        duration_ = movie.duration();
    // A stopped player reads 0: the position it had is the one sampled before.
    if (movie.playbackState() != MoviePlaybackState::Stopped || movie.currentPlaybackTime() > 0)
        position_ = movie.currentPlaybackTime();
}

void WatchSession::save()
{
    if (recording_)
        history_.savePosition(video_.videoId, position_, duration_);
}

void WatchSession::playbackStateChanged()
{
    auto player = player_.lock();
    if (!player)
        return;
    const MoviePlaybackState state = player->moviePlayer().playbackState();
    sample();
    if (state == MoviePlaybackState::Paused || state == MoviePlaybackState::Stopped)
        save();
}

// One chain of timers per session: each run schedules the next, also while paused, so saving goes
// on when playback resumes. The weak pointer lets the session end in between, and the chain stops
// at the next run.
void WatchSession::scheduleSave()
{
    std::weak_ptr<WatchSession> weak = weak_from_this();
    DispatchQueue::main().asyncAfter(kSaveIntervalMilliseconds, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto player = self->player_.lock();
        if (player && player->moviePlayer().playbackState() == MoviePlaybackState::Playing) {
            self->sample();
            self->save();
        }
        self->scheduleSave();
    });
}

} // namespace quill
