/*
 * Public calls are mostly checked and forwarded to Impl, which drives one media engine, made on
 * demand, and reports through notifications. Commands go straight to the engine; its events come
 * back through a wake-up callback that queues drainEvents on the main queue, where handle updates
 * the state. Position, captions and start time asked for too early are held until the engine
 * reports the file loaded. Two counters cancel late work: generation for queued finishes,
 * seekGeneration for seek steps. The content address must be set before prepare runs, and play
 * runs prepare itself when nothing is open.
 */
#include "platform/media/MoviePlayerController.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/loading/TrustStore.h"
#include "platform/foundation/loading/URL.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaEngine.h"
#include "platform/media/MediaEngineLoader.h"
#include "platform/ui/application/Application.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace quill {
namespace {

// One step of continuous seeking: the position moves by kSeekStep every kSeekInterval.
constexpr double kSeekStepSeconds = 1.0;
// One second of movie per 200 ms makes seeking run at about five times normal speed.
constexpr int kSeekIntervalMs = 200;

// Options every engine starts with; QUILL_MPV_OPTIONS adds to or overrides them.
const std::vector<std::pair<std::string, std::string>>& defaultOptions()
{
    // Built on the first call and kept from then on, so callers may hold the returned reference.
    static const std::vector<std::pair<std::string, std::string>> options = {
        {"idle", "yes"},           // the engine waits for the next address after each one
        {"keep-open", "yes"},      // the last picture stays at the end
        {"terminal", "no"},
        {"config", "no"},          // no user configuration or scripts change how we play
        {"load-scripts", "no"},
        {"ytdl", "no"},            // never run an outside program on an address
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"hr-seek", "yes"},
        {"audio-client-name", "quill"},
        {"network-timeout", "30"},
        {"audio-pitch-correction", "yes"}, // other speeds keep the voice's pitch
    };
    return options;
}

// Splits the variable at commas and each item at its first '='. "vo=null,ao=null" gives two pairs,
// and "a=b=c" gives the name "a" with the value "b=c". Items without '=' or without a name are
// skipped; "a=" is kept with an empty value. There is no escape, so a value cannot contain a
// comma.
std::vector<std::pair<std::string, std::string>> environmentOptions()
{
    std::vector<std::pair<std::string, std::string>> options;
    const char* text = std::getenv(MoviePlayerController::kEngineOptionsVariable);
    if (!text)
        return options;
    std::string all(text);
    size_t start = 0;
    // start may equal the size, for an empty text or after a trailing comma. substr then returns
    // an empty item, which is skipped, and the missing comma ends the loop.
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        std::string item = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t eq = item.find('=');
        if (eq != std::string::npos && eq > 0)
            options.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return options;
}

} // namespace

// Must be owned by a shared_ptr: queued blocks take weak_from_this(), so a wake-up, finish or seek
// step that runs after the player is gone finds nothing and returns.
struct MoviePlayerController::Impl : std::enable_shared_from_this<Impl> {
    // What the engine's wake-up callback sees: it outlives the engine, never the other way.
    struct WakeupRelay {
        std::weak_ptr<Impl> target;
        // True from a wake-up until the drain it queued begins, so a burst of wake-ups queues one
        // block.
        std::atomic<bool> pending{false};
    };

    explicit Impl(MoviePlayerController* owner) : owner(owner)
    {
        // The lambda holds a plain this because weak_from_this() is still empty inside the
        // constructor. The destructor therefore drops the observation before anything else.
        background = NotificationCenter::defaultCenter().addObserver(
            Application::kDidEnterBackgroundNotification, nullptr, [this](const Notification&) { enteredBackground(); });
    }
    ~Impl()
    {
        background.reset();
        engine.reset(); // no engine callback runs after this
    }

    NotificationCenter::Observation background;

    // Not owned. It is the sender of the notifications posted here.
    MoviePlayerController* owner;
    std::string contentURL;
    std::string audioURL; // a separate sound for contentURL's picture; empty: none
    MovieSourceType sourceType = MovieSourceType::Unknown;
    MovieControlStyle controlStyle = MovieControlStyle::Fullscreen;
    // Written only by setState, so that each change is announced.
    MoviePlaybackState state = MoviePlaybackState::Stopped;

    std::vector<std::pair<std::string, std::string>> extraOptions;
    // The engine holds a raw pointer to this, so it is declared before the engine: members are
    // destroyed in reverse order.
    std::unique_ptr<WakeupRelay> relay;
    std::unique_ptr<MediaEngine> engine;
    // Never cleared: a player whose engine could not start does not try again.
    bool engineFailed = false;
    std::string engineError;

    bool prepared = false;   // prepareToPlay ran for the current content
    std::int64_t entryId = 0; // the engine's id of the open content; 0: nothing open
    // False from the load until the engine's FileLoaded. In between, seeks go to startAt and
    // captions wait.
    bool fileLoaded = false;
    bool finished = false;    // the current load's finish was posted
    bool failed = false;      // ... and it was an error: play() does not try again
    bool atEnd = false;       // open, stopped on the last picture
    std::uint64_t generation = 0; // a new load makes pending finishes of older ones stale

    double position = 0;
    double length = 0;
    // While set, currentTime() reports it and an end-reached event is ignored. PlaybackRestart
    // clears it.
    std::optional<double> pendingSeek; // asked for, not yet done by the engine
    std::optional<double> startAt;     // asked for before the content was open

    // Kept across contents and applied to every engine.
    double rate = 1;
    double volume = 1;
    bool muted = false;

    struct Captions {
        std::string url, label, language;
    };
    std::optional<Captions> captions; // chosen for the open content
    std::uint64_t captionsRequest = 0; // the engine command loading them; 0: none under way
    std::uint64_t lastRequest = 0;
    MediaEngineEvent::TrackCounts tracks;

    // Holds Playing or Paused only; seeking that begins in another state returns to Paused.
    MoviePlaybackState stateBeforeSeeking = MoviePlaybackState::Paused;
    std::uint64_t seekGeneration = 0;

    // --- state -------------------------------------------------------------------------

    void setState(MoviePlaybackState newState)
    {
        if (state == newState)
            return;
        // Stored before the post, because observers run inside it and read playbackState().
        state = newState;
        NotificationCenter::defaultCenter().post(kPlaybackStateDidChangeNotification, owner);
    }

    bool isSeeking() const
    {
        return state == MoviePlaybackState::SeekingForward || state == MoviePlaybackState::SeekingBackward;
    }

    bool isOpen() const { return entryId != 0; }

    void postFinish(MovieFinishReason reason, std::optional<Error> error = std::nullopt)
    {
        // The block remembers the generation it was queued under. If a finish is queued under
        // generation 4 and setContentURL then raises it to 5, the block sees the difference and
        // posts nothing. The owner is touched only after lock() has shown that the player still
        // exists.
        std::weak_ptr<Impl> weak = weak_from_this();
        std::uint64_t gen = generation;
        DispatchQueue::main().async([weak, gen, reason, error = std::move(error)] {
            auto self = weak.lock();
            if (!self || self->generation != gen)
                return;
            Notification notification{kPlaybackDidFinishNotification, self->owner, {}};
            notification.userInfo[kPlaybackDidFinishReasonUserInfoKey] = static_cast<int>(reason);
            if (error)
                notification.userInfo[kErrorUserInfoKey] = *error;
            NotificationCenter::defaultCenter().post(notification);
        });
    }

    void fail(long code, std::string description)
    {
        // entryId is left alone, so a caller with an entry open sets it to 0 first. The failed
        // flag holds play() back as long as prepared stays true; stop, userDidExit and new content
        // clear prepared and so allow another try.
        finished = true;
        failed = true;
        setState(MoviePlaybackState::Stopped);
        postFinish(MovieFinishReason::PlaybackError, Error{kErrorDomain, code, std::move(description)});
    }

    // Drops what is open without a finish: new content or a stop.
    void closeContent()
    {
        stopSeekingTimer();
        if (engine && entryId != 0)
            engine->stop();
        // Cleared at once instead of waiting for the engine to report the stop: an EndFile that
        // arrives later then fails the check in endOfEntry. The start position and the chosen
        // captions are kept, and a following play() uses them again.
        entryId = 0;
        fileLoaded = false;
        atEnd = false;
        pendingSeek.reset();
    }

    void resetForNewContent()
    {
        // Clears what belongs to one content; the engine, rate, volume and muting stay. The
        // callers store the new addresses afterwards, so observers of the notifications posted
        // here still read the old ones.
        closeContent();
        ++generation;
        prepared = false;
        finished = false;
        failed = false;
        position = 0;
        length = 0;
        startAt.reset();
        captions.reset();
        captionsRequest = 0;
        setTracks({});
        setState(MoviePlaybackState::Stopped);
    }

    void setTracks(const MediaEngineEvent::TrackCounts& counts)
    {
        // Posts even when the counts are the same as before.
        tracks = counts;
        NotificationCenter::defaultCenter().post(kTracksDidChangeNotification, owner);
    }

    void soundAndRateChanged()
    {
        NotificationCenter::defaultCenter().post(kSoundAndRateDidChangeNotification, owner);
    }

    // --- captions ------------------------------------------------------------------------

    void requestCaptions()
    {
        if (!captions || !engine || !isOpen() || !fileLoaded)
            return; // asked for again once the content is open
        // A new number makes the answer to an earlier request stale. If captions A go out as
        // request 1 and B as request 2, a failure of 1 no longer matches and does not clear B.
        // Counting starts at 1 because 0 means none.
        captionsRequest = ++lastRequest;
        engine->showSubtitles(captions->url, captions->label, captions->language, captionsRequest);
    }

    void commandDone(const MediaEngineEvent& event)
    {
        if (event.requestId != captionsRequest)
            return; // an older request, superseded
        captionsRequest = 0;
        // Negative codes are failures. On success the choice simply stays, so captionsURL() goes
        // on returning its address.
        if (event.errorCode >= 0 || !captions)
            return;
        Log::write("Captions \"" + captions->label + "\" could not be loaded (" + event.errorText
                   + "); the video goes on without them");
        captions.reset();
        NotificationCenter::defaultCenter().post(kTracksDidChangeNotification, owner);
    }

    // --- engine --------------------------------------------------------------------------

    MediaEngine* ensureEngine()
    {
        // One attempt per player: after a failure each call returns nullptr at once, and
        // engineError keeps the reason for the finish that prepare posts.
        if (engine || engineFailed)
            return engine.get();
        std::string error;
        auto made = MediaEngineLoader::createEngine(&error);
        if (made) {
            for (const auto& [name, value] : defaultOptions())
                made->setOption(name, value);
            auto options = environmentOptions();
            // Appended after the environment's pairs, so for the same name the value from
            // setEngineOption is set last.
            options.insert(options.end(), extraOptions.begin(), extraOptions.end());
            for (const auto& [name, value] : options) {
                if (!made->setOption(name, value))
                    Log::write("Media engine option refused: " + made->lastError());
            }
            // Streams are held to the certificate rule of every other request. Set last, so
            // that no other option turns it off; an engine that cannot verify plays nothing.
            if (!made->setOption("tls-verify", "yes") || !made->setOption("tls-ca-file", TrustStore::bundlePath())) {
                error = "certificates cannot be verified (" + made->lastError() + ")";
                made.reset();
            } else if (!made->initialize()) {
                error = made->lastError();
                made.reset();
            } else {
                // The values may have been chosen before there was an engine, so they are handed
                // over now. Volume goes from 0-1 to the engine's percent: 0.5 becomes 50.
                made->setSpeed(rate);
                made->setVolume(volume * 100);
                made->setMuted(muted);
            }
        }
        // Reached both when no engine could be made and when one was dropped above; error holds
        // the reason either way.
        if (!made) {
            engineFailed = true;
            engineError = error;
            Log::write("Media engine unavailable: " + error);
            return nullptr;
        }
        // The relay is filled in completely before the callback is set, because the engine's
        // thread may use it from that moment on.
        relay = std::make_unique<WakeupRelay>();
        relay->target = weak_from_this();
        engine = std::move(made);
        engine->setWakeupCallback(&Impl::onWakeup, relay.get());
        return engine.get();
    }

    // Engine thread: post and return.
    static void onWakeup(void* context)
    {
        auto* relay = static_cast<WakeupRelay*>(context);
        // If the flag was already set, a drain is queued that has not begun, and it will read this
        // event as well.
        if (relay->pending.exchange(true))
            return;
        std::weak_ptr<Impl> target = relay->target;
        DispatchQueue::main().async([target] {
            if (auto self = target.lock())
                self->drainEvents();
        });
    }

    void drainEvents()
    {
        if (!engine)
            return;
        // Cleared before reading, not after. An event that arrives during the loop then queues
        // another drain; with a clear at the end, one that came just after the last nextEvent()
        // could be left unread until the next wake-up.
        relay->pending.store(false);
        for (;;) {
            MediaEngineEvent event = engine->nextEvent();
            if (event.type == MediaEngineEvent::Type::None)
                return;
            handle(event);
            if (!engine)
                return;
        }
    }

    void handle(const MediaEngineEvent& event)
    {
        using Type = MediaEngineEvent::Type;
        // Events for content already closed can still be in the queue, so the cases that change
        // playback check isOpen() first.
        switch (event.type) {
        case Type::FileLoaded:
            if (!isOpen())
                return;
            fileLoaded = true;
            if (startAt) {
                // Set together with the seek, so that currentTime() gives the start position and
                // not 0 until the engine has moved there.
                pendingSeek = *startAt;
                engine->seek(*startAt);
                startAt.reset();
            }
            requestCaptions();
            return;
        case Type::PlaybackRestart:
            // The engine plays again after a seek: its target becomes the position, which later
            // time reports refine.
            if (pendingSeek) {
                position = *pendingSeek;
                pendingSeek.reset();
            }
            return;
        case Type::TimePosition:
            // During a seek this may still be a time from before it; currentTime() hides it behind
            // pendingSeek.
            if (isOpen() && !std::isnan(event.value))
                position = event.value;
            return;
        case Type::Duration:
            if (isOpen() && !std::isnan(event.value)) {
                // Only the step from unknown to known is announced: 0 to 120 posts, while a later
                // change from 120 to 125 just updates the length.
                const bool first = length <= 0 && event.value > 0;
                length = event.value;
                if (first)
                    NotificationCenter::defaultCenter().post(kDurationAvailableNotification, owner);
            }
            return;
        case Type::EndReached:
            // finished prevents a second finish for the same run. With a seek pending, the flag
            // may describe the place being left, so it is not taken as the end.
            if (event.flag && isOpen() && fileLoaded && !finished && !pendingSeek)
                reachedEnd();
            else if (!event.flag)
                atEnd = false;
            return;
        case Type::EndFile:
            endOfEntry(event);
            return;
        case Type::Tracks:
            setTracks(event.tracks);
            return;
        case Type::CommandDone:
            commandDone(event);
            return;
        case Type::Shutdown:
            if (isOpen() && !finished) {
                entryId = 0;
                fail(kErrorPlaybackFailed, "The movie player stopped unexpectedly.");
            }
            return;
        default:
            return;
        }
    }

    void reachedEnd()
    {
        // Entered from the end-reached flag, the entry is still open and play() can rewind it.
        // Entered from Eof, entryId is already 0 and play() loads again.
        stopSeekingTimer();
        atEnd = true;
        finished = true;
        // The last time report may fall short of the end, for example 59.9 of 60, so the position
        // is set to the full length.
        if (length > 0)
            position = length;
        setState(MoviePlaybackState::Stopped);
        postFinish(MovieFinishReason::PlaybackEnded);
    }

    void endOfEntry(const MediaEngineEvent& event)
    {
        if (!isOpen() || event.entryId != entryId)
            return; // an earlier load, or one we closed ourselves
        using Reason = MediaEngineEvent::EndReason;
        // Each case that ends the content clears entryId before reporting, so observers already
        // find nothing open.
        switch (event.endReason) {
        case Reason::Eof:
            entryId = 0;
            fileLoaded = false;
            // The end-reached event may have reported this end already.
            if (!finished)
                reachedEnd();
            return;
        case Reason::Error:
            entryId = 0;
            fileLoaded = false;
            stopSeekingTimer();
            fail(kErrorPlaybackFailed, "The movie could not be played (" + event.errorText + ").");
            return;
        // No finish is posted here; stop() and userDidExit() post their own.
        case Reason::Stopped:
            entryId = 0;
            fileLoaded = false;
            return;
        case Reason::Other:
            // A playlist that named other entries: the engine goes on with them.
            if (event.insertedEntryId != 0) {
                // Still the same content under a new id. The next FileLoaded applies the captions
                // and a start position not yet used.
                entryId = event.insertedEntryId;
                fileLoaded = false;
                return;
            }
            entryId = 0;
            fileLoaded = false;
            fail(kErrorPlaybackFailed, "The movie could not be played.");
            return;
        }
    }

    // --- operations ----------------------------------------------------------------------

    void prepare()
    {
        if (prepared)
            return;
        // Set even if the address is refused below, so a repeated prepareToPlay() does not post
        // the same failure again.
        prepared = true;
        finished = false;
        failed = false;
        ++generation;
        if (contentURL.empty()) {
            fail(kErrorNoContent, "There is no movie to play.");
            return;
        }
        // Checked before ensureEngine, so a refused address does not start an engine. An empty
        // audioURL means no separate sound and passes; an empty contentURL has already returned
        // above.
        for (const std::string* url : {&contentURL, &audioURL}) {
            if ((url->empty() && url == &audioURL) || playableScheme(*url))
                continue;
            Log::write("Refused to play an address with the scheme \"" + URL::schemeOf(*url)
                       + "\": only http and https are played");
            fail(kErrorUnsupportedScheme, "Only http and https addresses can be played.");
            return;
        }
        if (!ensureEngine()) {
            fail(kErrorEngineUnavailable, "The movie player is not available: " + engineError);
            return;
        }
        // With a start position of 30 the player reports 30 while loading. startAt itself stays
        // set, because the real seek is done on FileLoaded.
        position = startAt.value_or(0);
        length = 0;
        // The second argument opens the content paused; play() releases it afterwards.
        entryId = engine->load(contentURL, true, audioURL);
        if (entryId == 0)
            fail(kErrorPlaybackFailed, "The movie could not be played (" + engine->lastError() + ").");
    }

    void play()
    {
        if (isSeeking())
            endSeekingNow(MoviePlaybackState::Playing);
        if (prepared && failed)
            return; // the content was refused or failed: its finish says so
        if (!isOpen()) {
            // Not loaded yet, stopped, left, or ended with nothing open: load again.
            prepared = false;
            // prepare returns early while prepared is set, hence the reset just above.
            prepare();
        }
        if (!isOpen())
            return; // refused or failed: the finish is on its way
        if (atEnd) {
            atEnd = false;
            finished = false;
            // Drops a finish still queued from the end just reached, so observers are not told of
            // an end after the replay has begun.
            ++generation;
            pendingSeek = 0.0;
            engine->seek(0);
        }
        // Also runs right after a load, so the state becomes Playing before the first picture is
        // there.
        engine->setPaused(false);
        setState(MoviePlaybackState::Playing);
    }

    void pause()
    {
        if (!isOpen() || atEnd)
            return;
        // Pausing during a seek ends it; a later endSeeking() then changes nothing.
        stopSeekingTimer();
        engine->setPaused(true);
        setState(MoviePlaybackState::Paused);
    }

    void stop()
    {
        // Read before closeContent clears entryId. Content that has already reached its end was
        // finished then, so stopping it posts no second finish.
        bool underWay = isOpen() && !finished;
        closeContent();
        prepared = false;
        position = 0;
        setState(MoviePlaybackState::Stopped);
        if (underWay) {
            finished = true;
            postFinish(MovieFinishReason::PlaybackEnded);
        }
    }

    void userDidExit()
    {
        // Unlike stop(), this posts its finish even when nothing is open or the end was already
        // reached.
        closeContent();
        prepared = false;
        finished = true;
        setState(MoviePlaybackState::Stopped);
        postFinish(MovieFinishReason::UserExited);
    }

    // Opens contentURL (again) where the open content is, paused or playing as it is.
    void reopen()
    {
        if (!isOpen() || !engine)
            return;
        // Seeking ends first, so that the state read below is the one to carry over and not a
        // seeking state.
        if (isSeeking())
            endSeekingNow(stateBeforeSeeking);
        // Taken before pendingSeek is cleared, because an unfinished seek counts as the current
        // place. The value goes through startAt and is applied on FileLoaded.
        const double at = currentTime();
        const bool paused = state != MoviePlaybackState::Playing;
        pendingSeek.reset();
        if (at > 0)
            startAt = at;
        fileLoaded = false;
        captionsRequest = 0;
        // The new id replaces the old one directly, so the end of the replaced entry is ignored in
        // endOfEntry.
        entryId = engine->load(contentURL, paused, audioURL);
        if (entryId == 0)
            fail(kErrorPlaybackFailed, "The movie could not be played (" + engine->lastError() + ").");
    }

    static bool playableScheme(const std::string& url)
    {
        const std::string scheme = URL::schemeOf(url);
        return scheme == "http" || scheme == "https";
    }

    void switchContent(std::string url, std::string audio)
    {
        // Without open, running content there is no place to carry over. An address that would be
        // refused also takes this path, so that the next prepare reports it with a finish.
        if (!isOpen() || atEnd || failed || !playableScheme(url) || (!audio.empty() && !playableScheme(audio))) {
            resetForNewContent();
            contentURL = std::move(url);
            audioURL = std::move(audio);
            return;
        }
        contentURL = std::move(url);
        audioURL = std::move(audio);
        ++generation; // whatever the old version still reports is stale
        reopen();
    }

    double currentTime() const
    {
        // The target of a seek counts from the moment it is asked for: at 10, after a seek to 50,
        // this returns 50 while the engine is still moving. seekStep relies on this to add its
        // steps up.
        if (pendingSeek)
            return *pendingSeek;
        if (!isOpen() && startAt)
            return *startAt;
        return position;
    }

    void seekTo(double seconds)
    {
        if (std::isnan(seconds))
            return;
        if (seconds < 0)
            seconds = 0;
        if (!isOpen() || !fileLoaded) {
            // Applied once the content is open.
            startAt = seconds;
            // Once an entry is open currentTime() no longer looks at startAt, so the position has
            // to show the request while loading.
            if (isOpen())
                position = seconds;
            return;
        }
        // With a length of 60, a seek to 30 leaves the end and allows another finish, while a seek
        // to 60 stays at the end. The state remains Stopped, and the next play() goes on from the
        // new place instead of from 0.
        if (atEnd && (length <= 0 || seconds < length)) {
            // Back from the end: the content is open again and can end once more.
            atEnd = false;
            finished = false;
            ++generation;
        }
        pendingSeek = seconds;
        engine->seek(seconds);
    }

    // Without the playback audio session the sound does not go on in the background.
    void enteredBackground()
    {
        if (AudioSession::sharedInstance().playsInBackground() || !isOpen())
            return;
        // A running seek is ended, not held: endSeeking() does nothing once the state is
        // Interrupted.
        if (state == MoviePlaybackState::Playing || isSeeking()) {
            stopSeekingTimer();
            engine->setPaused(true);
            setState(MoviePlaybackState::Interrupted);
        }
    }

    // --- continuous seeking ------------------------------------------------------------------

    void beginSeeking(MoviePlaybackState direction)
    {
        if (!isOpen() || atEnd)
            return;
        // A change of direction keeps the first answer: playing, then forward, then backward still
        // returns to Playing.
        if (!isSeeking())
            stateBeforeSeeking = state == MoviePlaybackState::Playing ? MoviePlaybackState::Playing
                                                                      : MoviePlaybackState::Paused;
        engine->setPaused(true);
        setState(direction);
        // The new number also ends a chain of steps already running, so a change of direction does
        // not leave two at work. The first step comes after one interval, so a shorter press moves
        // nothing.
        std::uint64_t gen = ++seekGeneration;
        scheduleSeekStep(gen);
    }

    void scheduleSeekStep(std::uint64_t gen)
    {
        std::weak_ptr<Impl> weak = weak_from_this();
        DispatchQueue::main().asyncAfter(kSeekIntervalMs, [weak, gen] {
            auto self = weak.lock();
            // The chain ends here when the number is stale or the state is no longer a seeking
            // one.
            if (!self || self->seekGeneration != gen || !self->isSeeking())
                return;
            self->seekStep();
            self->scheduleSeekStep(gen);
        });
    }

    void seekStep()
    {
        double step = state == MoviePlaybackState::SeekingForward ? kSeekStepSeconds : -kSeekStepSeconds;
        double target = currentTime() + step;
        if (target < 0)
            target = 0;
        // Needs a known length; without one the steps simply go on. At 59.5 of 60 the next step
        // would be 60.5, so it becomes 60 and the movie finishes as if played to its end.
        if (fileLoaded && length > 0 && target >= length) {
            // Forward seeking ran into the end.
            target = length;
            pendingSeek.reset();
            engine->seek(target);
            reachedEnd();
            return;
        }
        seekTo(target);
    }

    // The block already queued is not removed; it finds its number stale and returns.
    void stopSeekingTimer() { ++seekGeneration; }

    void endSeekingNow(MoviePlaybackState next)
    {
        stopSeekingTimer();
        if (!isOpen()) {
            setState(MoviePlaybackState::Stopped);
            return;
        }
        // The engine was paused for seeking, so going back to Playing has to release it.
        engine->setPaused(next != MoviePlaybackState::Playing);
        setState(next);
    }
};

// Impl keeps a plain pointer to the player, which holds because the player can be neither copied
// nor moved.
MoviePlayerController::MoviePlayerController() : impl_(std::make_shared<Impl>(this)) {}

// Only stores the address; loading waits for prepareToPlay() or play().
MoviePlayerController::MoviePlayerController(std::string contentURL) : MoviePlayerController()
{
    impl_->contentURL = std::move(contentURL);
}

// A finish still queued is not posted, because its weak reference can no longer be locked.
MoviePlayerController::~MoviePlayerController() = default;

const std::string& MoviePlayerController::contentURL() const { return impl_->contentURL; }

const std::string& MoviePlayerController::audioURL() const { return impl_->audioURL; }

void MoviePlayerController::setContentURL(std::string url, std::string audioURL)
{
    assert(DispatchQueue::isMainThread());
    // Setting the address that is already open does not restart it. After a failure or a stop the
    // same address is reset, so it can be tried anew.
    if (url == impl_->contentURL && audioURL == impl_->audioURL && impl_->prepared && impl_->isOpen())
        return;
    impl_->resetForNewContent();
    impl_->contentURL = std::move(url);
    impl_->audioURL = std::move(audioURL);
}

void MoviePlayerController::switchContentURL(std::string url, std::string audioURL)
{
    assert(DispatchQueue::isMainThread());
    // The same pair is left alone even when nothing is open.
    if (url == impl_->contentURL && audioURL == impl_->audioURL)
        return;
    impl_->switchContent(std::move(url), std::move(audioURL));
}

void MoviePlayerController::prepareToPlay()
{
    assert(DispatchQueue::isMainThread());
    impl_->prepare();
}

bool MoviePlayerController::isPreparedToPlay() const { return impl_->isOpen() && impl_->fileLoaded; }

void MoviePlayerController::play()
{
    assert(DispatchQueue::isMainThread());
    impl_->play();
}

void MoviePlayerController::pause()
{
    assert(DispatchQueue::isMainThread());
    impl_->pause();
}

void MoviePlayerController::stop()
{
    assert(DispatchQueue::isMainThread());
    impl_->stop();
}

MoviePlaybackState MoviePlayerController::playbackState() const { return impl_->state; }

double MoviePlayerController::currentPlaybackTime() const { return impl_->currentTime(); }

void MoviePlayerController::setCurrentPlaybackTime(double seconds)
{
    assert(DispatchQueue::isMainThread());
    impl_->seekTo(seconds);
}

double MoviePlayerController::duration() const { return impl_->length; }

double MoviePlayerController::initialPlaybackTime() const
{
    // Once the content has opened, the start position is used up and reads as 0.
    return impl_->isOpen() && impl_->fileLoaded ? 0 : impl_->startAt.value_or(0);
}

void MoviePlayerController::setInitialPlaybackTime(double seconds)
{
    if ((impl_->isOpen() && impl_->fileLoaded) || !std::isfinite(seconds))
        return;
    if (seconds > 0)
        impl_->startAt = seconds;
    else
        impl_->startAt.reset();
    // Still loading: the reported position follows the new start, as prepare does at the load.
    if (impl_->isOpen())
        impl_->position = seconds > 0 ? seconds : 0;
}

double MoviePlayerController::currentPlaybackRate() const { return impl_->rate; }

void MoviePlayerController::setCurrentPlaybackRate(double rate)
{
    if (!std::isfinite(rate))
        return;
    // Clamped before the comparison, so asking for 10 when the rate is already 4 posts nothing.
    // Without an engine the value is only stored, and ensureEngine applies it later.
    rate = std::clamp(rate, kMinimumRate, kMaximumRate);
    if (rate == impl_->rate)
        return;
    impl_->rate = rate;
    if (impl_->engine)
        impl_->engine->setSpeed(rate);
    impl_->soundAndRateChanged();
}

double MoviePlayerController::volume() const { return impl_->volume; }

void MoviePlayerController::setVolume(double volume)
{
    // NaN would pass through clamp, since comparisons with it are false. Infinity is accepted and
    // becomes 1.
    if (std::isnan(volume))
        return;
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == impl_->volume)
        return;
    impl_->volume = volume;
    if (impl_->engine)
        impl_->engine->setVolume(volume * 100);
    impl_->soundAndRateChanged();
}

bool MoviePlayerController::isMuted() const { return impl_->muted; }

void MoviePlayerController::setMuted(bool muted)
{
    if (muted == impl_->muted)
        return;
    impl_->muted = muted;
    if (impl_->engine)
        impl_->engine->setMuted(muted);
    impl_->soundAndRateChanged();
}

void MoviePlayerController::showCaptions(std::string url, std::string label, std::string language)
{
    assert(DispatchQueue::isMainThread());
    if (!Impl::playableScheme(url)) {
        Log::write("Refused captions with the scheme \"" + URL::schemeOf(url) + "\": only http and https are loaded");
        // A refused track also takes away the captions shown before it.
        hideCaptions();
        return;
    }
    impl_->captions = Impl::Captions{std::move(url), std::move(label), std::move(language)};
    // Does nothing until the content is loaded; the choice is kept and requested on FileLoaded.
    impl_->requestCaptions();
}

void MoviePlayerController::hideCaptions()
{
    assert(DispatchQueue::isMainThread());
    // Without a choice the next FileLoaded requests nothing, and with the request number at 0 the
    // answer to a load still under way is ignored.
    impl_->captions.reset();
    impl_->captionsRequest = 0;
    if (impl_->engine && impl_->isOpen())
        impl_->engine->hideSubtitles();
}

std::string MoviePlayerController::captionsURL() const { return impl_->captions ? impl_->captions->url : std::string(); }

int MoviePlayerController::audioTrackCount() const { return impl_->tracks.audio; }

// Follows the engine's report and not the choice, so it can still be false while captionsURL()
// already has an address.
bool MoviePlayerController::isShowingCaptions() const { return impl_->tracks.selectedSubtitles > 0; }

void MoviePlayerController::beginSeekingForward() { impl_->beginSeeking(MoviePlaybackState::SeekingForward); }

void MoviePlayerController::beginSeekingBackward() { impl_->beginSeeking(MoviePlaybackState::SeekingBackward); }

void MoviePlayerController::endSeeking()
{
    // A pause, a stop, the end or the background may have ended the seek already; the earlier
    // state must not be restored over that.
    if (impl_->isSeeking())
        impl_->endSeekingNow(impl_->stateBeforeSeeking);
}

MovieSourceType MoviePlayerController::movieSourceType() const { return impl_->sourceType; }

void MoviePlayerController::setMovieSourceType(MovieSourceType type) { impl_->sourceType = type; }

MovieControlStyle MoviePlayerController::controlStyle() const { return impl_->controlStyle; }

void MoviePlayerController::setControlStyle(MovieControlStyle style) { impl_->controlStyle = style; }

void MoviePlayerController::userDidExit()
{
    assert(DispatchQueue::isMainThread());
    impl_->userDidExit();
}

void MoviePlayerController::setEngineOption(std::string name, std::string value)
{
    // Read only while the engine is being made. The same name given twice is set twice, in call
    // order.
    impl_->extraOptions.emplace_back(std::move(name), std::move(value));
}

MediaEngine* MoviePlayerController::engine() { return impl_->ensureEngine(); }

bool MoviePlayerController::hasOpenContent() const { return impl_->isOpen(); }

void MoviePlayerController::reopenContent()
{
    assert(DispatchQueue::isMainThread());
    impl_->reopen();
}

} // namespace quill
