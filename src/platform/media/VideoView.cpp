#include "platform/media/VideoView.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/media/MediaEngine.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/SoftwareVideoRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace quill {
namespace {

VideoView::RenderMode chooseRenderMode()
{
    if (const char* forced = std::getenv("QUILL_VIDEO_RENDERER")) {
        if (std::strcmp(forced, "opengl") == 0)
            return VideoView::RenderMode::OpenGL;
        if (std::strcmp(forced, "software") == 0)
            return VideoView::RenderMode::Software;
        if (std::strcmp(forced, "none") == 0)
            return VideoView::RenderMode::None;
    }
    static const VideoView::RenderMode chosen = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return VideoView::RenderMode::Software;
        QOpenGLContext probe;
        return probe.create() ? VideoView::RenderMode::OpenGL : VideoView::RenderMode::Software;
    }();
    return chosen;
}

void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

} // namespace

struct VideoView::Impl : std::enable_shared_from_this<Impl> {
    // What the engine's render-update callback sees; it outlives the renderer.
    struct Relay {
        std::weak_ptr<Impl> target;
        std::atomic<bool> pending{false};
    };

    explicit Impl(MoviePlayerController& player) : player(&player) {}

    MoviePlayerController* player; // null once detached
    RenderMode mode = RenderMode::None;
    QPointer<QWidget> widget;
    MediaEngine* engine = nullptr; // set while a renderer of ours exists
    bool softwareFallback = false; // OpenGL widget drawing with the software renderer
    bool picture = false; // a picture (not just black) was drawn
    bool frameWaiting = false; // the engine announced a frame not drawn yet
    std::uint64_t framesDrawn = 0; // frames the engine announced and we drew
    QImage image; // the OpenGL widget's software fallback draws here, on the main thread
    std::unique_ptr<Relay> relay; // the OpenGL path's update callback
    // The software path renders on a thread of its own (see SoftwareVideoRenderer).
    std::unique_ptr<SoftwareVideoRenderer> softwareRenderer;

    // Engine thread: post and return.
    static void onFrame(void* context)
    {
        auto* relay = static_cast<Relay*>(context);
        if (relay->pending.exchange(true))
            return;
        std::weak_ptr<Impl> target = relay->target;
        DispatchQueue::main().async([target] {
            if (auto self = target.lock()) {
                self->frameWaiting = true;
                self->frameReady();
            }
        });
    }

    void frameReady()
    {
        if (relay)
            relay->pending.store(false);
        if (!engine || !widget)
            return;
        if (softwareFallback)
            renderIntoImage();
        widget->update();
    }

    // Main thread, after each render of the software path.
    void softwareFrameRendered(bool newFrame, bool showsPicture)
    {
        if (!softwareRenderer)
            return; // detached meanwhile
        if (newFrame)
            ++framesDrawn;
        picture = picture || showsPicture;
        if (widget)
            widget->update();
    }

    // The software path's picture follows the widget's size.
    void updateTargetSize()
    {
        if (!softwareRenderer || !widget)
            return;
        const qreal ratio = widget->devicePixelRatioF();
        softwareRenderer->setTargetSize(qRound(widget->width() * ratio), qRound(widget->height() * ratio), ratio);
    }

    // The software path: the renderer is made with the view, so that content opened before
    // the view is first shown already draws into it (no reopen needed).
    void attachSoftware()
    {
        if (engine || !player || mode != RenderMode::Software)
            return;
        MediaEngine* made = player->engine();
        if (!made || made->hasRenderer())
            return;
        std::weak_ptr<Impl> weak = weak_from_this();
        auto renderer = std::make_unique<SoftwareVideoRenderer>(*made, [weak](bool newFrame, bool showsPicture) {
            DispatchQueue::main().async([weak, newFrame, showsPicture] {
                if (auto self = weak.lock())
                    self->softwareFrameRendered(newFrame, showsPicture);
            });
        });
        made->setRenderUpdateCallback(&SoftwareVideoRenderer::onEngineUpdate, renderer.get());
        if (!made->createSoftwareRenderer()) {
            made->setRenderUpdateCallback(nullptr, nullptr);
            Log::write("Video not drawn: " + made->lastError());
            return;
        }
        engine = made;
        softwareRenderer = std::move(renderer);
        updateTargetSize();
        softwareRenderer->start();
        // Content opened before there was a renderer has no picture: open it again.
        if (player->hasOpenContent())
            player->reopenContent();
    }

    // The OpenGL path makes its renderer on first show, with the widget's context current.
    void attach(bool openGL)
    {
        if (!openGL) {
            attachSoftware();
            return;
        }
        if (engine || !player || mode == RenderMode::None)
            return;
        MediaEngine* made = player->engine();
        if (!made || made->hasRenderer())
            return;
        relay = std::make_unique<Relay>();
        relay->target = weak_from_this();
        made->setRenderUpdateCallback(&Impl::onFrame, relay.get());
        bool ok = false;
        if (openGL) {
            ok = made->createOpenGLRenderer(&glProcAddress, nullptr);
            if (!ok) {
                Log::write("Video drawn without OpenGL: " + made->lastError());
                softwareFallback = true;
            }
        }
        if (!ok)
            ok = made->createSoftwareRenderer(); // drawn on the main thread: a rare fallback
        if (!ok) {
            made->setRenderUpdateCallback(nullptr, nullptr);
            relay.reset();
            return;
        }
        engine = made;
        // Content opened before there was a renderer has no picture: open it again.
        if (player->hasOpenContent())
            player->reopenContent();
    }

    void release()
    {
        if (softwareRenderer) {
            // No render runs once stopped; the engine's callback may, until it is removed.
            softwareRenderer->stop();
            engine->destroyRenderer();
            engine->setRenderUpdateCallback(nullptr, nullptr);
            engine = nullptr;
            softwareRenderer.reset();
        }
        if (engine) {
            auto* gl = mode == RenderMode::OpenGL ? qobject_cast<QOpenGLWidget*>(widget.data()) : nullptr;
            if (gl && gl->context())
                gl->makeCurrent();
            engine->destroyRenderer();
            engine->setRenderUpdateCallback(nullptr, nullptr);
            if (gl && gl->context())
                gl->doneCurrent();
            engine = nullptr;
        }
        relay.reset(); // no callback runs once the renderer is gone
    }

    void renderIntoImage()
    {
        if (!engine || !widget)
            return;
        const qreal ratio = widget->devicePixelRatioF();
        const QSize size(qRound(widget->width() * ratio), qRound(widget->height() * ratio));
        if (size.isEmpty())
            return;
        if (image.size() != size) {
            image = QImage(size, QImage::Format_RGB32); // the engine's "bgr0"
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
        }
        engine->renderSoftware(size.width(), size.height(), static_cast<std::size_t>(image.bytesPerLine()), image.bits());
        countFrame();
        if (!picture)
            picture = SoftwareVideoRenderer::showsSomething(image);
    }

    void countFrame()
    {
        if (frameWaiting) {
            frameWaiting = false;
            ++framesDrawn;
        }
    }
};

namespace {

// The software path: the engine paints into an image that the widget shows.
class SoftwareVideoWidget final : public QWidget {
public:
    explicit SoftwareVideoWidget(std::weak_ptr<VideoView::Impl> impl) : impl_(std::move(impl))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAccessibleName(QStringLiteral("Video"));
    }

protected:
    void showEvent(QShowEvent*) override
    {
        if (auto impl = impl_.lock()) {
            impl->attach(false);
            impl->updateTargetSize();
        }
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (auto impl = impl_.lock())
            impl->updateTargetSize();
    }
    // Only copies the picture the render thread finished.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (auto impl = impl_.lock(); impl && impl->softwareRenderer)
            impl->softwareRenderer->draw(painter, rect());
        else
            painter.fillRect(rect(), Qt::black);
    }

private:
    std::weak_ptr<VideoView::Impl> impl_;
};

// The OpenGL path, falling back to the software renderer when the engine cannot use the
// context.
class OpenGLVideoWidget final : public QOpenGLWidget {
public:
    explicit OpenGLVideoWidget(std::weak_ptr<VideoView::Impl> impl) : impl_(std::move(impl))
    {
        setAccessibleName(QStringLiteral("Video"));
        connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
            if (auto impl = impl_.lock(); impl && impl->engine && !impl->softwareFallback)
                impl->engine->reportSwap();
        });
    }

protected:
    void initializeGL() override
    {
        auto impl = impl_.lock();
        if (!impl)
            return;
        impl->attach(true);
        // The renderer must go while its context still exists.
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
            if (auto impl = impl_.lock())
                impl->release();
        });
    }
    void paintGL() override
    {
        auto impl = impl_.lock();
        if (!impl || !impl->engine)
            return;
        const qreal ratio = devicePixelRatioF();
        if (impl->softwareFallback) {
            impl->renderIntoImage();
            QPainter painter(this);
            painter.fillRect(rect(), Qt::black);
            painter.drawImage(QPointF(0, 0), impl->image);
            return;
        }
        impl->engine->renderOpenGL(static_cast<int>(defaultFramebufferObject()), qRound(width() * ratio),
                                   qRound(height() * ratio), true);
        impl->picture = true;
        impl->countFrame();
    }

private:
    std::weak_ptr<VideoView::Impl> impl_;
};

QWidget* makeWidget(const std::shared_ptr<VideoView::Impl>& impl)
{
    impl->mode = chooseRenderMode();
    QWidget* widget;
    if (impl->mode == VideoView::RenderMode::OpenGL)
        widget = new OpenGLVideoWidget(impl);
    else
        widget = new SoftwareVideoWidget(impl);
    impl->widget = widget;
    return widget;
}

} // namespace

VideoView::VideoView(MoviePlayerController& player)
    : VideoView(std::make_shared<Impl>(player))
{
}

VideoView::VideoView(std::shared_ptr<Impl> impl) : View(NativeWidget{makeWidget(impl)}), v(std::move(impl))
{
    setBackgroundColor(Color::black());
    setAccessibilityRole(AccessibilityRole::Image);
    setAccessibilityLabel("Video");
    v->attachSoftware();
}

VideoView::~VideoView()
{
    detachFromPlayer();
}

VideoView::RenderMode VideoView::renderMode() const { return v->mode; }

bool VideoView::hasPicture() const { return v->picture; }

std::uint64_t VideoView::framesDrawn() const { return v->framesDrawn; }

void VideoView::detachFromPlayer()
{
    v->release();
    v->player = nullptr;
}

} // namespace quill
