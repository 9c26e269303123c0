#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

// One thing the engine reports; drained with MediaEngine::nextEvent() on the main thread.
struct MediaEngineEvent {
    enum class Type {
        None,            // no more events waiting
        FileLoaded,      // the current entry opened and its tracks are known
        EndFile,         // an entry stopped: see entryId, endReason, error*
        PlaybackRestart, // playback (re)started after a load or a seek
        TimePosition,    // value: seconds, NaN when there is no position
        Duration,        // value: seconds, NaN when unknown
        Paused,          // flag
        EndReached,      // flag: stopped on the last frame (the engine keeps the entry open)
        Tracks,          // the open entry's tracks changed: see tracks
        CommandDone,     // an asynchronous command ended: see requestId, errorCode, errorText
        Shutdown,        // the engine is going away
    };
    // What the open entry holds: tracks by kind, and how many of each are selected.
    struct TrackCounts {
        int video = 0;
        int audio = 0;
        int subtitles = 0;
        int selectedAudio = 0;
        int selectedSubtitles = 0;
    };
    enum class EndReason { Eof, Stopped, Error, Other };

    Type type = Type::None;
    std::int64_t entryId = 0; // EndFile: the load this end belongs to (see MediaEngine::load)
    std::int64_t insertedEntryId = 0; // EndFile, Other: the entry a playlist continued with
    EndReason endReason = EndReason::Other;
    std::uint64_t requestId = 0; // CommandDone: the id the command was started with
    int errorCode = 0;        // EndFile with Error, CommandDone: the engine's (negative) error code, 0: none
    std::string errorText;    // ... and the engine's text for it
    TrackCounts tracks;       // Tracks
    double value = 0;
    bool flag = false;
};

// The playback engine behind MoviePlayerController, built as a module that is loaded on
// first use (see MediaEngineLoader) so that its libraries stay off the launch path.
// Contract: every call is made from the main thread, except that the two callbacks are
// invoked on the engine's own threads and must only post work to a queue and return, and
// that renderSoftware may run on one render thread of the caller's: never at the same time
// as another render call, createSoftwareRenderer, setRenderUpdateCallback or destroyRenderer.
class MediaEngine {
public:
    using Callback = void (*)(void* context);
    using GetProcAddress = void* (*)(void* context, const char* name);

    virtual ~MediaEngine() = default;

    // Before initialize(): engine options by name ("vo", "ao", ...). False when refused.
    // Unless "vo" is given (other than "auto"), pictures go to the renderer when one exists
    // as content opens, and nowhere otherwise.
    virtual bool setOption(const std::string& name, const std::string& value) = 0;
    // Starts the engine. False (with a reason in lastError()) when it cannot run.
    virtual bool initialize() = 0;
    virtual std::string lastError() const = 0;

    // Called on an engine thread whenever events are waiting.
    virtual void setWakeupCallback(Callback callback, void* context) = 0;
    virtual MediaEngineEvent nextEvent() = 0;

    // Replaces the current entry with url, opened paused or not; audioURL, when not empty, is
    // a separate sound played with url's picture as one entry. Returns the load's entry id
    // (matching EndFile::entryId), 0 when the engine refused the command.
    virtual std::int64_t load(const std::string& url, bool paused, const std::string& audioURL) = 0;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    // Exact seek to an absolute position in seconds.
    virtual void seek(double seconds) = 0;
    // Playback speed (1 normal); the sound keeps its pitch.
    virtual void setSpeed(double speed) = 0;
    // Sound level in percent (0-100) and muting; both outlast loads.
    virtual void setVolume(double percent) = 0;
    virtual void setMuted(bool muted) = 0;
    // Loads a subtitle file (WebVTT and the other formats the engine reads) into the open
    // entry and shows it, without waiting: CommandDone with requestId tells how it ended. A
    // url added before to the same entry is shown again, not loaded twice.
    virtual void showSubtitles(const std::string& url, const std::string& title, const std::string& language,
                               std::uint64_t requestId) = 0;
    // Shows no subtitles (loaded ones stay, for showSubtitles).
    virtual void hideSubtitles() = 0;

    // Rendering: at most one renderer at a time. The OpenGL one is created and used with the
    // caller's context current; the software one paints into memory ("bgr0": 4 bytes a pixel,
    // blue first, the layout of a 32-bit 0xffRRGGBB word in little-endian memory, which the
    // toolkit draws without converting).
    virtual bool createOpenGLRenderer(GetProcAddress getProcAddress, void* context) = 0;
    virtual bool createSoftwareRenderer() = 0;
    virtual bool hasRenderer() const = 0;
    // Called on an engine thread when a new frame should be drawn.
    virtual void setRenderUpdateCallback(Callback callback, void* context) = 0;
    // Both draw the latest frame and return at once: they never wait for its display time
    // (the OpenGL one is called from a widget's paint, on the main thread).
    virtual void renderOpenGL(int framebuffer, int width, int height, bool flipY) = 0;
    virtual void renderSoftware(int width, int height, std::size_t stride, void* pixels) = 0;
    virtual void reportSwap() = 0;
    virtual void destroyRenderer() = 0;
};

// The module's entry points (extern "C", looked up by name).
inline constexpr int kMediaEngineAbiVersion = 2;
inline constexpr const char* kMediaEngineAbiSymbol = "quill_media_engine_abi";
inline constexpr const char* kMediaEngineCreateSymbol = "quill_media_engine_create";
using MediaEngineAbiFunction = int (*)();
using MediaEngineCreateFunction = MediaEngine* (*)();

} // namespace quill
