/*
 * Renders engine frames on a worker thread and passes finished pictures to the painter through a
 * pair of images. Engine updates and size changes set flags under mutex_ and wake run(), which
 * renders into back_ without the lock, swaps it with front_ under the lock and then calls
 * onRendered_. Requests that arrive during a render collapse into one further render.
 */
#include "platform/media/SoftwareVideoRenderer.h"

#include "platform/media/MediaEngine.h"

#include <QPainter>
#include <QRect>

#include <utility>

namespace quill {

SoftwareVideoRenderer::SoftwareVideoRenderer(MediaEngine& engine, RenderedHandler onRendered)
    : engine_(engine), onRendered_(std::move(onRendered))
{
}

SoftwareVideoRenderer::~SoftwareVideoRenderer()
{
    stop();
}

bool SoftwareVideoRenderer::showsSomething(const QImage& image)
{
    // Samples every seventh pixel of every seventh row, at four bytes a pixel. The fourth byte is
    // padding and is not tested; values up to 16 count as black.
    for (int y = 0; y < image.height(); y += 7) {
        const auto* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); x += 7) {
            if (row[x * 4] > 16 || row[x * 4 + 1] > 16 || row[x * 4 + 2] > 16)
                return true;
        }
    }
    return false;
}

void SoftwareVideoRenderer::onEngineUpdate(void* context)
{
    auto* self = static_cast<SoftwareVideoRenderer*>(context);
    {
        std::lock_guard lock(self->mutex_);
        // Set here but not in setTargetSize(), so a render caused by a resize alone reports no new
        // frame.
        self->announced_ = true;
        self->redraw_ = true;
    }
    self->wake_.notify_one();
}

void SoftwareVideoRenderer::start()
{
    if (thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void SoftwareVideoRenderer::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The check lets stop() run again, as the destructor does, or before any start().
    if (thread_.joinable())
        thread_.join();
}

void SoftwareVideoRenderer::setTargetSize(int width, int height, double devicePixelRatio)
{
    {
        std::lock_guard lock(mutex_);
        if (width == width_ && height == height_ && devicePixelRatio == ratio_)
            return;
        width_ = width;
        height_ = height;
        ratio_ = devicePixelRatio;
        redraw_ = true;
    }
    wake_.notify_one();
}

void SoftwareVideoRenderer::draw(QPainter& painter, const QRect& area)
{
    std::lock_guard lock(mutex_); // the render thread swaps pictures under it
    const QSizeF covered = front_.isNull() ? QSizeF() : front_.deviceIndependentSize();
    // QRect's right() is left + width - 1, hence the + 1: an area 100 wide at 0 needs a picture
    // 100 wide.
    if (covered.width() < area.right() + 1 || covered.height() < area.bottom() + 1)
        painter.fillRect(area, Qt::black);
    if (!front_.isNull())
        painter.drawImage(QPointF(0, 0), front_);
}

void SoftwareVideoRenderer::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (redraw_ && width_ > 0 && height_ > 0); });
        if (stopping_)
            return;
        // Cleared before rendering, so an update that arrives meanwhile sets it again and is not
        // lost.
        redraw_ = false;
        const bool announced = std::exchange(announced_, false);
        const int width = width_, height = height_;
        const double ratio = ratio_;
        lock.unlock();

        // After a swap back_ is the former front picture, so a resize replaces both images in
        // turn.
        if (back_.width() != width || back_.height() != height)
            back_ = QImage(width, height, QImage::Format_RGB32); // the engine's "bgr0"
        back_.setDevicePixelRatio(ratio);
        engine_.renderSoftware(width, height, static_cast<std::size_t>(back_.bytesPerLine()), back_.bits());
        if (!picture_)
            picture_ = showsSomething(back_);

        lock.lock();
        std::swap(front_, back_);
        lock.unlock();
        // Called unlocked, so the handler does not hold up draw() or the engine's callback.
        onRendered_(announced, picture_);
        lock.lock();
    }
}

} // namespace quill
