/*
 * Wraps a libmpv handle as the media engine: it starts the core, loads and steers content, turns
 * libmpv's events into MediaEngineEvent values and draws frames through an OpenGL or software
 * renderer. Options go in before initialize(), and playback calls do nothing until it has
 * succeeded. A renderer has to exist before load() for that content to have a picture, unless a
 * video output was forced. Afterwards the caller drains nextEvent() and calls the matching render
 * method. The two functions at the end give out the ABI version and a new engine under C names.
 */
#include "platform/media/MpvEngine.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

namespace quill {
namespace {

// Handed to libmpv by initialize() and returned as reply_userdata with each change, which is how
// nextEvent() tells the properties apart. A new entry needs a line in both places.
enum ObservedProperty : std::uint64_t {
    kTimePos = 1,
    kDuration = 2,
    kPause = 3,
    kEofReached = 4,
    kTrackList = 5,
};

// Writes three decimals with a point, whatever the locale: 12.3456 becomes 12.346.
std::string formatSeconds(double seconds)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
    // to_chars adds no terminating zero, so the string is built from the written range.
    return std::string(buffer, result.ptr);
}

MediaEngineEvent::EndReason endReason(mpv_end_file_reason reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MediaEngineEvent::EndReason::Eof;
    case MPV_END_FILE_REASON_STOP:
        return MediaEngineEvent::EndReason::Stopped;
    case MPV_END_FILE_REASON_ERROR:
        return MediaEngineEvent::EndReason::Error;
    default:
        // Takes in quitting and redirects too. For a redirect, nextEvent() also fills in
        // insertedEntryId.
        return MediaEngineEvent::EndReason::Other;
    }
}

// The value under key of a node map, or nullptr.
const mpv_node* member(const mpv_node& map, std::string_view key)
{
    // The node's value is a union: u.list may be read only once the format says that a list is
    // stored.
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (key == map.u.list->keys[i])
            return &map.u.list->values[i];
    return nullptr;
}

// Counts tracks by kind and, for sound and subtitles, how many are selected. Two audio tracks with
// one selected give audio 2 and selectedAudio 1. A node that is not an array gives the default
// counts, and an entry without a type string is skipped.
MediaEngineEvent::TrackCounts countTracks(const mpv_node& list)
{
    MediaEngineEvent::TrackCounts counts;
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return counts;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& track = list.u.list->values[i];
        const mpv_node* type = member(track, "type");
        const mpv_node* selected = member(track, "selected");
        if (!type || type->format != MPV_FORMAT_STRING)
            continue;
        const bool on = selected && selected->format == MPV_FORMAT_FLAG && selected->u.flag;
        const std::string_view kind = type->u.string;
        if (kind == "video") {
            ++counts.video;
        } else if (kind == "audio") {
            ++counts.audio;
            counts.selectedAudio += on;
        } else if (kind == "sub") {
            ++counts.subtitles;
            counts.selectedSubtitles += on;
        }
    }
    return counts;
}

} // namespace

MpvEngine::MpvEngine()
{
    // libmpv refuses to start unless numbers are formatted the "C" way; the toolkit set the
    // user's locale. Only LC_NUMERIC is touched; texts shown to the user do not use it.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = mpv_create();
    // A constructor has no return value, so the failure is kept in lastError_ and the null handle.
    // The other methods test the handle and do nothing, and initialize() returns false.
    if (!mpv_) {
        lastError_ = "the engine could not be created";
        return;
    }
    // Pictures go to our renderer once there is one (see load()); until then nowhere.
    mpv_set_option_string(mpv_, "vo", "null");
    // Our renders never wait for a frame's display time (the OpenGL one runs on the main
    // thread), so the engine announces each frame at its display time rather than ahead of it: the
    // picture stays in step with the sound.
    mpv_set_option_string(mpv_, "video-timing-offset", "0");
}

MpvEngine::~MpvEngine()
{
    // libmpv requires the render context to be freed before the core it belongs to.
    destroyRenderer();
    if (mpv_) {
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        // Returns once the engine's threads are gone: no callback runs after this.
        mpv_terminate_destroy(mpv_);
    }
}

// Accepted only between construction and initialize(). A call outside that time returns false
// without touching lastError_, which is set only when libmpv itself refuses the option.
bool MpvEngine::setOption(const std::string& name, const std::string& value)
{
    if (!mpv_ || initialized_)
        return false;
    if (name == "vo") {
        // "auto": the engine picks by renderer at each load; anything else is kept.
        videoOutputForced_ = value != "auto";
        // "auto" is a word of this class and not passed on. The "null" output set in the
        // constructor stays until load() chooses.
        if (!videoOutputForced_)
            return true;
    }
    int rc = mpv_set_option_string(mpv_, name.c_str(), value.c_str());
    if (rc < 0) {
        lastError_ = "option " + name + ": " + mpv_error_string(rc);
        return false;
    }
    return true;
}

bool MpvEngine::initialize()
{
    if (!mpv_)
        return false;
    // A second call succeeds without observing the properties again, which would deliver each
    // change twice.
    if (initialized_)
        return true;
    int rc = mpv_initialize(mpv_);
    if (rc < 0) {
        lastError_ = std::string("the engine did not start: ") + mpv_error_string(rc);
        return false;
    }
    initialized_ = true;
    // libmpv reports each observed property once at the start and then on changes, so the first
    // events may carry no value yet.
    mpv_observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, kTrackList, "track-list", MPV_FORMAT_NODE);
    return true;
}

// libmpv calls this from its own threads and allows no client calls inside it. The callback should
// only arrange for nextEvent() to be called elsewhere.
void MpvEngine::setWakeupCallback(Callback callback, void* context)
{
    if (mpv_)
        mpv_set_wakeup_callback(mpv_, callback, context);
}

// Returns one event per call and never waits. The caller repeats the call until it gets an event
// with its type still at the default, which means that the queue is empty.
MediaEngineEvent MpvEngine::nextEvent()
{
    MediaEngineEvent out;
    if (!mpv_ || !initialized_)
        return out;
    for (;;) {
        // The event and its data belong to libmpv and are overwritten by the next
        // mpv_wait_event(), so whatever is needed is copied into out before returning.
        mpv_event* event = mpv_wait_event(mpv_, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return out;
        case MPV_EVENT_SHUTDOWN:
            out.type = MediaEngineEvent::Type::Shutdown;
            return out;
        case MPV_EVENT_FILE_LOADED:
            out.type = MediaEngineEvent::Type::FileLoaded;
            return out;
        case MPV_EVENT_PLAYBACK_RESTART:
            out.type = MediaEngineEvent::Type::PlaybackRestart;
            return out;
        case MPV_EVENT_COMMAND_REPLY:
            // Only showSubtitles() passes an id with a command, so a subtitle request made with id
            // 0 would end here unreported.
            if (event->reply_userdata == 0)
                break; // a command nobody waits for
            out.type = MediaEngineEvent::Type::CommandDone;
            out.requestId = event->reply_userdata;
            out.errorCode = event->error;
            if (event->error < 0)
                out.errorText = mpv_error_string(event->error);
            return out;
        case MPV_EVENT_END_FILE: {
            auto* end = static_cast<mpv_event_end_file*>(event->data);
            out.type = MediaEngineEvent::Type::EndFile;
            // The same id that load() returned, which lets the caller tell the end of a replaced
            // content from that of the present one.
            out.entryId = end->playlist_entry_id;
            out.endReason = endReason(end->reason);
            // A redirect replaces the entry by one or more new ones, for instance when the address
            // was a playlist. The first new id is passed on so that the caller can follow it.
            if (end->reason == MPV_END_FILE_REASON_REDIRECT && end->playlist_insert_num_entries > 0)
                out.insertedEntryId = end->playlist_insert_id;
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                out.errorCode = end->error;
                out.errorText = mpv_error_string(end->error);
            }
            return out;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            auto* property = static_cast<mpv_event_property*>(event->data);
            // An unavailable property comes with no format and no data, for example the duration
            // when nothing is open. Reading data without this check would follow a null pointer.
            const bool has = property->format != MPV_FORMAT_NONE && property->data;
            switch (event->reply_userdata) {
            case kTimePos:
            case kDuration:
                out.type = event->reply_userdata == kTimePos ? MediaEngineEvent::Type::TimePosition
                                                             : MediaEngineEvent::Type::Duration;
                // NaN stands for "unknown", so that it cannot be confused with a real position or
                // duration of 0.
                out.value = has ? *static_cast<double*>(property->data)
                                : std::numeric_limits<double>::quiet_NaN();
                return out;
            case kTrackList:
                out.type = MediaEngineEvent::Type::Tracks;
                if (property->format == MPV_FORMAT_NODE && property->data)
                    out.tracks = countTracks(*static_cast<mpv_node*>(property->data));
                return out;
            case kPause:
            case kEofReached:
                out.type = event->reply_userdata == kPause ? MediaEngineEvent::Type::Paused
                                                           : MediaEngineEvent::Type::EndReached;
                // libmpv stores a flag as an int, not as a bool. A missing value counts as false.
                out.flag = has && *static_cast<int*>(property->data) != 0;
                return out;
            default:
                break;
            }
            break;
        }
        default:
            break; // not of interest: read the next one
        }
    }
}

// Runs the command synchronously and ignores its result.
void MpvEngine::command(std::initializer_list<const char*> args)
{
    if (!mpv_ || !initialized_)
        return;
    std::vector<const char*> argv(args);
    // libmpv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    mpv_command(mpv_, argv.data());
}

// Replaces the present content and returns the new playlist entry's id, or 0 if the load was
// refused or no id came back. Success means only that the entry was accepted: opening happens
// later and is reported through nextEvent().
std::int64_t MpvEngine::load(const std::string& url, bool paused, const std::string& audioURL)
{
    if (!mpv_ || !initialized_)
        return 0;
    int flag = paused ? 1 : 0;
    // Set before loadfile, so the content opens already paused or playing, with no moment in the
    // wrong state.
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag);
    // The separate sound is an option of the loads that follow, given as a list so that no
    // character of the address is taken for a separator.
    mpv_node audioItem{};
    audioItem.format = MPV_FORMAT_STRING;
    audioItem.u.string = const_cast<char*>(audioURL.c_str());
    // With no separate sound the list has length 0. It is still set below, because otherwise the
    // sound file of the previous load would be added to this content too.
    mpv_node_list audioList{audioURL.empty() ? 0 : 1, &audioItem, nullptr};
    mpv_node audioFiles{};
    audioFiles.format = MPV_FORMAT_NODE_ARRAY;
    audioFiles.u.list = &audioList;
    mpv_set_property(mpv_, "audio-files", MPV_FORMAT_NODE, &audioFiles);
    // The picture can only go to a renderer that exists when the content opens; without one
    // the content plays with its picture dropped (and would fail outright with no sound).
    if (!videoOutputForced_)
        mpv_set_property_string(mpv_, "vo", render_ ? "libmpv" : "null");
    const char* argv[] = {"loadfile", url.c_str(), "replace", nullptr};
    mpv_node result{};
    int rc = mpv_command_ret(mpv_, argv, &result);
    if (rc < 0) {
        lastError_ = std::string("load refused: ") + mpv_error_string(rc);
        return 0;
    }
    // Entry ids start at 1, so 0 is free to mean that there is none.
    std::int64_t id = 0;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id"
                && result.u.list->values[i].format == MPV_FORMAT_INT64)
                id = result.u.list->values[i].u.int64;
        }
    }
    // The result map was allocated by libmpv and has to be freed through it, after the id has been
    // copied out.
    mpv_free_node_contents(&result);
    return id;
}

void MpvEngine::stop()
{
    command({"stop"});
}

void MpvEngine::setPaused(bool paused)
{
    if (!mpv_ || !initialized_)
        return;
    int flag = paused ? 1 : 0;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag);
}

// Goes to the exact time rather than the nearest keyframe. Negative values become 0, and NaN or
// infinity is ignored because it has no usable text form.
void MpvEngine::seek(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    std::string target = formatSeconds(seconds < 0 ? 0 : seconds);
    command({"seek", target.c_str(), "absolute+exact"});
}

void MpvEngine::setSpeed(double speed)
{
    if (!mpv_ || !initialized_)
        return;
    mpv_set_property(mpv_, "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvEngine::setVolume(double percent)
{
    // Asynchronous, so the caller does not wait for the core. libmpv copies the value during the
    // call, which is why the address of a parameter will do. nextEvent() skips the reply to this
    // request.
    if (mpv_ && initialized_)
        mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvEngine::setMuted(bool muted)
{
    int flag = muted ? 1 : 0;
    if (mpv_ && initialized_)
        mpv_set_property_async(mpv_, 0, "mute", MPV_FORMAT_FLAG, &flag);
}

// The outcome arrives later as a CommandDone event with this requestId, and with an error text if
// the file could not be added.
void MpvEngine::showSubtitles(const std::string& url, const std::string& title, const std::string& language,
                              std::uint64_t requestId)
{
    if (!mpv_ || !initialized_)
        return;
    // "cached": a file this entry loaded before is selected again instead of loaded twice.
    const char* argv[] = {"sub-add", url.c_str(), "cached", title.c_str(), language.c_str(), nullptr};
    mpv_command_async(mpv_, requestId, argv);
}

void MpvEngine::hideSubtitles()
{
    const char* off = "no";
    // For the string format libmpv expects the address of a char pointer, hence &off and not off.
    if (mpv_ && initialized_)
        mpv_set_property_async(mpv_, 0, "sid", MPV_FORMAT_STRING, &off);
}

// One renderer at a time, of either kind: with one in place this returns false, and
// destroyRenderer() must come first. The OpenGL context has to be current on the calling thread.
// Content already open does not gain a picture from it; the next load() does.
bool MpvEngine::createOpenGLRenderer(GetProcAddress getProcAddress, void* context)
{
    if (!mpv_ || !initialized_ || render_)
        return false;
    mpv_opengl_init_params gl{};
    gl.get_proc_address = getProcAddress;
    gl.get_proc_address_ctx = context;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    int rc = mpv_render_context_create(&render_, mpv_, params);
    if (rc < 0) {
        render_ = nullptr;
        lastError_ = std::string("no OpenGL renderer: ") + mpv_error_string(rc);
        return false;
    }
    // Hands over the callback stored by setRenderUpdateCallback(), which may have been set before
    // any renderer existed.
    mpv_render_context_set_update_callback(render_, renderCallback_, renderContext_);
    return true;
}

// Same rules as the OpenGL variant, but it needs no graphics context: frames are written to memory
// by renderSoftware().
bool MpvEngine::createSoftwareRenderer()
{
    if (!mpv_ || !initialized_ || render_)
        return false;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    int rc = mpv_render_context_create(&render_, mpv_, params);
    if (rc < 0) {
        render_ = nullptr;
        lastError_ = std::string("no software renderer: ") + mpv_error_string(rc);
        return false;
    }
    mpv_render_context_set_update_callback(render_, renderCallback_, renderContext_);
    return true;
}

void MpvEngine::setRenderUpdateCallback(Callback callback, void* context)
{
    // Stored as well as applied, so callback and renderer can be set up in either order, and a
    // later renderer gets the callback too.
    renderCallback_ = callback;
    renderContext_ = context;
    if (render_)
        mpv_render_context_set_update_callback(render_, callback, context);
}

void MpvEngine::renderOpenGL(int framebuffer, int width, int height, bool flipY)
{
    if (!render_ || width <= 0 || height <= 0)
        return;
    // Acknowledges the update callback. The returned flags are not used, since a frame is drawn in
    // any case: the surface may need painting without a new one.
    mpv_render_context_update(render_);
    mpv_opengl_fbo fbo{framebuffer, width, height, 0};
    int flip = flipY ? 1 : 0;
    // Rendering happens in the widget's paint on the main thread: it must never wait there
    // for the frame's display time (the interface would stall at the video's frame rate).
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render_, params);
}

// The caller provides at least stride times height bytes, four per pixel in the order blue, green,
// red and an unused one. The stride is in bytes and may be larger than four times the width.
void MpvEngine::renderSoftware(int width, int height, std::size_t stride, void* pixels)
{
    if (!render_ || width <= 0 || height <= 0 || !pixels)
        return;
    mpv_render_context_update(render_);
    int size[2] = {width, height};
    int block = 0; // never wait for the frame's display time: stopping must not wait for it
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render_, params);
}

// Tells libmpv that the drawn frame has been shown, which helps its timing.
void MpvEngine::reportSwap()
{
    if (render_)
        mpv_render_context_report_swap(render_);
}

void MpvEngine::destroyRenderer()
{
    if (!render_)
        return;
    // Detached before the context is freed, so that no update reaches the owner about a renderer
    // that is going away.
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);
    // Makes a second call harmless, lets a new renderer be created, and makes the next load() use
    // the "null" output unless one was forced.
    render_ = nullptr;
}

} // namespace quill

// The module's entry points.
extern "C" __attribute__((visibility("default"))) int quill_media_engine_abi()
{
    return quill::kMediaEngineAbiVersion;
}

extern "C" __attribute__((visibility("default"))) quill::MediaEngine* quill_media_engine_create()
{
    // Ownership passes to the caller. The engine is not started yet, and a failure inside the
    // constructor shows only when initialize() returns false.
    return new quill::MpvEngine();
}
