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
        Shutdown,        // the engine is going away
    };
    enum class EndReason { Eof, Stopped, Error, Other };

    Type type = Type::None;
    std::int64_t entryId = 0; // EndFile: the load this end belongs to (see MediaEngine::load)
    std::int64_t insertedEntryId = 0; // EndFile, Other: the entry a playlist continued with
    EndReason endReason = EndReason::Other;
    int errorCode = 0;        // EndFile with Error: the engine's (negative) error code
    std::string errorText;    // EndFile with Error: the engine's text for it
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

    // Replaces the current entry with url, opened paused or not. Returns the load's entry id
    // (matching EndFile::entryId), 0 when the engine refused the command.
    virtual std::int64_t load(const std::string& url, bool paused) = 0;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    // Exact seek to an absolute position in seconds.
    virtual void seek(double seconds) = 0;
    virtual void setSpeed(double speed) = 0;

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
inline constexpr int kMediaEngineAbiVersion = 1;
inline constexpr const char* kMediaEngineAbiSymbol = "quill_media_engine_abi";
inline constexpr const char* kMediaEngineCreateSymbol = "quill_media_engine_create";
using MediaEngineAbiFunction = int (*)();
using MediaEngineCreateFunction = MediaEngine* (*)();

} // namespace quill
