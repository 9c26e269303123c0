/*
 * Paints a shared image into a view's bounds, placed by the content mode. The view keeps image and
 * mode; its widget reads them back through the getters at each paint, so the setters only store a
 * value and request a redraw. With no image, just the background is painted.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Image.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/ViewWidget.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace quill {

struct ImageView::ImageViewImpl {
    std::shared_ptr<Image> image;
    ContentMode mode = ContentMode::ScaleToFill;
};

namespace {
class ImageWidget : public ViewWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintBackground(p);
        auto* v = dynamic_cast<ImageView*>(view());
        if (!v || !v->image())
            return;
        const QImage* img = static_cast<const QImage*>(v->image()->nativeImage());
        if (!img || img->isNull() || width() <= 0 || height() <= 0)
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box(rect());
        if (v->cornerRadius() > 0) {
            QPainterPath clip;
            // Set after the background is painted, so this clip rounds only the picture.
            clip.addRoundedRect(box, v->cornerRadius(), v->cornerRadius());
            p.setClipPath(clip);
        }
        // Logical pixels: a 200x100 bitmap with ratio 2 counts as 100x50.
        QSizeF s = img->deviceIndependentSize();
        QRectF target = box;
        switch (v->contentMode()) {
        case ImageView::ContentMode::ScaleToFill:
            break;
        case ImageView::ContentMode::AspectFit:
        case ImageView::ContentMode::AspectFill: {
            double sx = box.width() / s.width(), sy = box.height() / s.height();
            // The smaller factor shows the whole image, the larger covers the box. For 200x100 in
            // a 100x100 box the factors are 0.5 and 1: fit gives 100x50 at y 25, fill 200x100 at x
            // -50, its sides cut off.
            double scale = v->contentMode() == ImageView::ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
            QSizeF fit(s.width() * scale, s.height() * scale);
            target = QRectF(box.center().x() - fit.width() / 2, box.center().y() - fit.height() / 2,
                            fit.width(), fit.height());
            break;
        }
        case ImageView::ContentMode::Center:
            target = QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2,
                            s.width(), s.height());
            break;
        }
        p.drawImage(target, *img);
    }
};
} // namespace

ImageView::ImageView() : View(NativeWidget{new ImageWidget}), i(std::make_unique<ImageViewImpl>())
{
    setAccessibilityRole(AccessibilityRole::Image);
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : ImageView()
{
    setFrame(frame);
}

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView()
{
    i->image = std::move(image);
    if (i->image)
        setFrame({{0, 0}, i->image->size()});
}

ImageView::~ImageView() = default;

const std::shared_ptr<Image>& ImageView::image() const
{
    return i->image;
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    QUILL_ASSERT_MAIN_THREAD();
    // Compares pointers, not pixels: passing the same object again redraws nothing. A new image
    // leaves the frame as it was, unlike the constructor.
    if (image == i->image)
        return;
    i->image = std::move(image);
    setNeedsDisplay();
}

ImageView::ContentMode ImageView::contentMode() const
{
    return i->mode;
}

void ImageView::setContentMode(ContentMode mode)
{
    i->mode = mode;
    setNeedsDisplay();
}

// The offered size is returned only when there is no image; otherwise it is ignored.
Size ImageView::sizeThatFits(Size size) const
{
    return i->image ? i->image->size() : size;
}

} // namespace quill
