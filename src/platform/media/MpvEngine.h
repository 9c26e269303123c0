/*
 * Puts libmpv's C interface behind the MediaEngine interface. The state is held in two raw
 * handles, one for the mpv core and one for its render context, and both start out null.
 * hasRenderer() reads only the render handle, so it tells that a renderer exists but not whether
 * it is the OpenGL or the software one.
 */
#pragma once

#include "platform/media/MediaEngine.h"

#include <string>

// Declared here by name only, so code that includes this header does not need libmpv's own
// headers.
struct mpv_handle;
struct mpv_render_context;

namespace quill {

// MediaEngine on libmpv: one mpv instance, reused for every load. Lives only in the engine
// module (quill_mpv_engine), never linked into the application itself.
class MpvEngine final : public MediaEngine {
public:
    MpvEngine();
    ~MpvEngine() override;

    // A copy would hold the same raw handles, and two objects would then answer for one mpv core.
    MpvEngine(const MpvEngine&) = delete;
    MpvEngine& operator=(const MpvEngine&) = delete;

    bool setOption(const std::string& name, const std::string& value) override;
    bool initialize() override;
    std::string lastError() const override { return lastError_; }

    void setWakeupCallback(Callback callback, void* context) override;
    MediaEngineEvent nextEvent() override;

    std::int64_t load(const std::string& url, bool paused, const std::string& audioURL) override;
    void stop() override;
    void setPaused(bool paused) override;
    void seek(double seconds) override;
    void setSpeed(double speed) override;
    void setVolume(double percent) override;
    void setMuted(bool muted) override;
    void showSubtitles(const std::string& url, const std::string& title, const std::string& language,
                       std::uint64_t requestId) override;
    void hideSubtitles() override;

    bool createOpenGLRenderer(GetProcAddress getProcAddress, void* context) override;
    bool createSoftwareRenderer() override;
    bool hasRenderer() const override { return render_ != nullptr; }
    void setRenderUpdateCallback(Callback callback, void* context) override;
    void renderOpenGL(int framebuffer, int width, int height, bool flipY) override;
    void renderSoftware(int width, int height, std::size_t stride, void* pixels) override;
    void reportSwap() override;
    void destroyRenderer() override;

private:
    void command(std::initializer_list<const char*> args);

    mpv_handle* mpv_ = nullptr;
    // libmpv wants a render context freed before the core it was made from is destroyed, so this
    // one has to go before mpv_ does.
    mpv_render_context* render_ = nullptr;
    Callback renderCallback_ = nullptr;
    void* renderContext_ = nullptr;
    bool initialized_ = false;
    bool videoOutputForced_ = false; // "vo" was given: no choice by renderer
    std::string lastError_;
};

} // namespace quill
