#include "platform/ui/controls/ImageView.h"

#include "platform/ui/controls/Image.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quill {

struct ImageView::ImageViewImpl {
    std::shared_ptr<Image> image;
    ContentMode mode = ContentMode::ScaleToFill;
};

namespace {

// What an image view's picture depends on: a paint whose key matches the last one draws the
// picture made then.
struct PictureKey {
    qint64 image = 0;
    QSize pixels;
    qreal ratio = 0;
    double radius = 0;
    ImageView::ContentMode mode = ImageView::ContentMode::ScaleToFill;
    QRgba64 background{};
    bool operator==(const PictureKey&) const = default;
};

// Pictures made lately, shared by all image views: the rows of a list showing the same
// placeholder at the same size scale and round it once. A picture starts among the fresh
// few; asked for again (a second view shows it), it moves among the shared few, which fresh
// ones never push out: a screenful of distinct thumbnails leaves the placeholder's picture
// in place. Main thread only.
class PictureCache {
public:
    static QImage find(const PictureKey& key)
    {
        auto& shared = lists().shared;
        if (auto it = locate(shared, key); it != shared.end()) {
            std::rotate(it, it + 1, shared.end()); // now the most recently used
            return shared.back().second;
        }
        auto& fresh = lists().fresh;
        auto it = locate(fresh, key);
        if (it == fresh.end())
            return {};
        Entry entry = std::move(*it);
        fresh.erase(it);
        push(shared, std::move(entry));
        return shared.back().second;
    }
    static void insert(const PictureKey& key, const QImage& picture) { push(lists().fresh, {key, picture}); }

private:
    static constexpr std::size_t kSize = 4; // of each list
    using Entry = std::pair<PictureKey, QImage>;
    using List = std::vector<Entry>;
    struct Lists {
        List fresh;
        List shared;
    };
    static Lists& lists()
    {
        static Lists both;
        return both;
    }
    static List::iterator locate(List& list, const PictureKey& key)
    {
        return std::find_if(list.begin(), list.end(), [&key](const Entry& entry) { return entry.first == key; });
    }
    static void push(List& list, Entry entry)
    {
        if (list.size() == kSize)
            list.erase(list.begin());
        list.push_back(std::move(entry));
    }
};

class ImageWidget : public ViewWidget {
protected:
    // The background, the image placed by the content mode and the rounded corners are made
    // into one picture once and kept: scaling and clipping to a rounded path cost far more
    // than drawing the picture, and a row's thumbnail is painted again whenever the spinner
    // over it turns.
    void paintEvent(QPaintEvent*) override
    {
        auto* v = dynamic_cast<ImageView*>(view());
        if (!v || width() <= 0 || height() <= 0)
            return;
        const QImage* img = v->image() ? static_cast<const QImage*>(v->image()->nativeImage()) : nullptr;
        if (img && img->isNull())
            img = nullptr;
        PictureKey key;
        key.image = img ? img->cacheKey() : 0;
        key.ratio = devicePixelRatioF();
        key.pixels = QSize(qCeil(width() * key.ratio), qCeil(height() * key.ratio));
        key.radius = v->cornerRadius();
        key.mode = v->contentMode();
        if (v->backgroundColor())
            key.background = Style::color(*v->backgroundColor()).rgba64();
        if (!(key == key_) || picture_.isNull()) {
            key_ = key;
            picture_ = PictureCache::find(key);
            if (picture_.isNull()) {
                picture_ = render(img, key);
                PictureCache::insert(key, picture_);
            }
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), picture_);
    }

private:
    // Made in device pixels, by paths the paint engine takes row by row on this thread: a
    // fill, a blit at a whole-pixel position and rounding done by hand. Clipping to a curved
    // path or scaling while drawing makes the engine cut a picture of a hundred rows or more
    // into slices for Qt's global thread pool and wait for them, which costs more than the
    // drawing.
    static QImage render(const QImage* img, const PictureKey& key)
    {
        QImage picture(key.pixels, QImage::Format_ARGB32_Premultiplied);
        if (key.background.alpha() > 0)
            picture.fill(QColor::fromRgba64(key.background));
        else
            picture.fill(Qt::transparent);
        if (img) {
            const QRectF box(QPointF(0, 0), QSizeF(key.pixels));
            const QRectF place = placed(key.mode, box, img->deviceIndependentSize() * key.ratio);
            const QRect target(QPoint(qRound(place.x()), qRound(place.y())),
                               QSize(std::max(1, qRound(place.width())), std::max(1, qRound(place.height()))));
            const QImage source = img->size() == target.size()
                ? *img
                : img->scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainter p(&picture);
            p.drawImage(target.topLeft(), source, source.rect());
        }
        roundCorners(picture, std::min(key.radius * key.ratio, std::min(picture.width(), picture.height()) / 2.0));
        picture.setDevicePixelRatio(key.ratio);
        return picture;
    }

    // Where a picture of the given size goes in box under the content mode.
    static QRectF placed(ImageView::ContentMode mode, const QRectF& box, QSizeF size)
    {
        switch (mode) {
        case ImageView::ContentMode::ScaleToFill:
            return box;
        case ImageView::ContentMode::AspectFit:
        case ImageView::ContentMode::AspectFill: {
            if (size.isEmpty())
                return box;
            const double sx = box.width() / size.width(), sy = box.height() / size.height();
            const double scale = mode == ImageView::ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
            size *= scale;
            break;
        }
        case ImageView::ContentMode::Center:
            break;
        }
        return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                      size.height());
    }

    // Cuts the corners of a premultiplied picture to arcs of the given radius, in pixels: a
    // pixel keeps the part of it inside the arc, measured at its centre with an edge a pixel
    // wide, as an antialiased clip would.
    static void roundCorners(QImage& picture, double radius)
    {
        if (radius <= 0)
            return;
        const int w = picture.width(), h = picture.height();
        const int side = qCeil(radius);
        for (int y = 0; y < side && y < h; ++y) {
            const double dy = radius - (y + 0.5);
            if (dy <= 0)
                break;
            auto* top = reinterpret_cast<QRgb*>(picture.scanLine(y));
            auto* bottom = reinterpret_cast<QRgb*>(picture.scanLine(h - 1 - y));
            for (int x = 0; x < side && x < w; ++x) {
                const double dx = radius - (x + 0.5);
                if (dx <= 0)
                    break;
                const double coverage = std::clamp(radius - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
                if (coverage >= 1)
                    continue;
                const int alpha = qRound(coverage * 256);
                for (QRgb* pixel : {top + x, top + (w - 1 - x), bottom + x, bottom + (w - 1 - x)})
                    *pixel = scaled(*pixel, alpha);
            }
        }
    }

    // A premultiplied pixel times alpha / 256.
    static QRgb scaled(QRgb pixel, int alpha)
    {
        const quint32 redBlue = ((pixel & 0xff00ff) * quint32(alpha) >> 8) & 0xff00ff;
        const quint32 alphaGreen = (((pixel >> 8) & 0xff00ff) * quint32(alpha)) & 0xff00ff00;
        return redBlue | alphaGreen;
    }

    PictureKey key_;
    QImage picture_;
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

Size ImageView::sizeThatFits(Size size) const
{
    return i->image ? i->image->size() : size;
}

} // namespace quill
