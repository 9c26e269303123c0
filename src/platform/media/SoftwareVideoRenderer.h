#pragma once

#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QPainter;
class QRect;

namespace quill {

class MediaEngine;

// Renders the engine's software frames on a thread of its own, so that a frame costs the
// main thread only the copy of a finished picture.
//
// Lifetime (main thread): make it, give the engine onEngineUpdate with this as context,
// create the engine's software renderer, then start(). Before the engine's renderer is
// freed: stop() (no render runs after it returns), free the renderer and remove the update
// callback, and only then destroy this object (the callback may run until then).
//
// Threads: onEngineUpdate runs on an engine thread and only signals the render thread.
// onRendered(newFrame, picture) runs on the render thread after each render and must only
// post to a queue and return: newFrame says the engine had announced a frame since the
// previous render, picture that some render showed more than black.
class SoftwareVideoRenderer {
public:
    using RenderedHandler = std::function<void(bool newFrame, bool picture)>;

    SoftwareVideoRenderer(MediaEngine& engine, RenderedHandler onRendered);
    ~SoftwareVideoRenderer();

    SoftwareVideoRenderer(const SoftwareVideoRenderer&) = delete;
    SoftwareVideoRenderer& operator=(const SoftwareVideoRenderer&) = delete;

    static void onEngineUpdate(void* context);

    void start();
    void stop();
    // The picture's size in device pixels; a change draws the current frame again.
    void setTargetSize(int width, int height, double devicePixelRatio);
    // Fills area (logical pixels) with the latest finished picture at the origin, black
    // where it has none (main thread).
    void draw(QPainter& painter, const QRect& area);

    // Until the first picture arrives the engine draws black.
    static bool showsSomething(const QImage& image);

private:
    void run();

    MediaEngine& engine_;
    RenderedHandler onRendered_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Under mutex_.
    bool stopping_ = false;
    bool redraw_ = false;
    bool announced_ = false;
    int width_ = 0;
    int height_ = 0;
    double ratio_ = 1;
    QImage front_; // finished, drawn by the main thread
    // Render thread only.
    QImage back_;
    bool picture_ = false;
    std::thread thread_;
};

} // namespace quill
