#include "platform/ui/controls/ImageView.h"

#include "platform/ui/controls/Image.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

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

// The last few pictures made, shared by all image views: the rows of a list showing the same
// placeholder at the same size scale and round it once. Main thread only.
class PictureCache {
public:
    static QImage find(const PictureKey& key)
    {
        for (const auto& [k, picture] : entries())
            if (k == key)
                return picture;
        return {};
    }
    static void insert(const PictureKey& key, const QImage& picture)
    {
        auto& list = entries();
        if (list.size() == kSize)
            list.erase(list.begin());
        list.emplace_back(key, picture);
    }

private:
    static constexpr std::size_t kSize = 4;
    static std::vector<std::pair<PictureKey, QImage>>& entries()
    {
        static std::vector<std::pair<PictureKey, QImage>> list;
        return list;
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
                picture_ = render(*v, img, key);
                PictureCache::insert(key, picture_);
            }
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), picture_);
    }

private:
    QImage render(ImageView& v, const QImage* img, const PictureKey& key)
    {
        QImage picture(key.pixels, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(key.ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        paintBackground(p);
        if (!img)
            return picture;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box(rect());
        if (v.cornerRadius() > 0) {
            QPainterPath clip;
            clip.addRoundedRect(box, v.cornerRadius(), v.cornerRadius());
            p.setClipPath(clip);
        }
        QSizeF s = img->deviceIndependentSize();
        QRectF target = box;
        switch (v.contentMode()) {
        case ImageView::ContentMode::ScaleToFill:
            break;
        case ImageView::ContentMode::AspectFit:
        case ImageView::ContentMode::AspectFill: {
            double sx = box.width() / s.width(), sy = box.height() / s.height();
            double scale = v.contentMode() == ImageView::ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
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
        return picture;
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
