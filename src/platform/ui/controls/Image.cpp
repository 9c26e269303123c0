#include "platform/ui/controls/Image.h"

#include "platform/ui/MainThread.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace quill {

struct Image::Impl {
    QImage image;
    bool isTemplate = false;
};

Image::Image(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Image::~Image() = default;

namespace {
// Drawn images are made at twice their point size so they stay sharp on high-density screens.
constexpr int kDrawScale = 2;

QImage canvas(int w, int h)
{
    QImage img(w * kDrawScale, h * kDrawScale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(kDrawScale);
    return img;
}

QImage placeholder()
{
    // A neutral 16:9 frame with a play symbol: readable on light and dark rows alike.
    QImage img = canvas(160, 90);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 90);
    g.setColorAt(0, QColor(176, 180, 190));
    g.setColorAt(1, QColor(142, 146, 156));
    p.fillRect(QRectF(0, 0, 160, 90), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QPointF(80, 45), 18, 18);
    QPainterPath tri;
    tri.moveTo(74, 35);
    tri.lineTo(74, 55);
    tri.lineTo(91, 45);
    tri.closeSubpath();
    p.setBrush(QColor(142, 146, 156));
    p.drawPath(tri);
    return img;
}

// Tab icons: 28-point line drawings in black, used as templates.
QImage icon(const std::string& name)
{
    QImage img = canvas(28, 28);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == "trending") {
        // A flame.
        QPainterPath path;
        path.moveTo(14, 25);
        path.cubicTo(7, 25, 5, 19, 7, 15);
        path.cubicTo(8, 12, 10, 11, 10, 8);
        path.cubicTo(13, 10, 13, 13, 13, 14);
        path.cubicTo(15, 11, 16, 7, 15, 3);
        path.cubicTo(20, 6, 23, 12, 22, 17);
        path.cubicTo(21.5, 22, 18.5, 25, 14, 25);
        p.drawPath(path);
    } else if (name == "search") {
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        p.drawLine(QPointF(17.5, 17.5), QPointF(24, 24));
    } else if (name == "mostviewed") {
        // An eye.
        QPainterPath path;
        path.moveTo(3, 14);
        path.cubicTo(7, 7, 21, 7, 25, 14);
        path.cubicTo(21, 21, 7, 21, 3, 14);
        p.drawPath(path);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(14, 14), 3.5, 3.5);
    } else if (name == "favorites") {
        // A star.
        QPainterPath path;
        for (int i = 0; i < 10; ++i) {
            double r = i % 2 ? 4.8 : 11.0;
            double a = -M_PI / 2 + i * M_PI / 5;
            QPointF pt(14 + r * std::cos(a), 15 + r * std::sin(a));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        path.closeSubpath();
        p.drawPath(path);
    } else if (name == "back") {
        QPen thick(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(thick);
        p.drawPolyline(QPolygonF({QPointF(18, 4), QPointF(8, 14), QPointF(18, 24)}));
    } else if (name == "info") {
        // A circled "i": the detail button of video rows.
        p.drawEllipse(QPointF(14, 14), 10.5, 10.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(14, 8.6), 1.6, 1.6);
        p.drawRoundedRect(QRectF(12.6, 12, 2.8, 9), 1.2, 1.2);
    } else if (name == "more") {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(6 + i * 8, 14), 2.4, 2.4);
    } else {
        return {};
    }
    return img;
}

} // namespace

std::shared_ptr<Image> Image::imageNamed(const std::string& name)
{
    QUILL_ASSERT_MAIN_THREAD();
    static std::map<std::string, std::shared_ptr<Image>> named;
    if (auto it = named.find(name); it != named.end())
        return it->second;
    auto impl = std::make_unique<Impl>();
    if (name == "noimage") {
        impl->image = placeholder();
    } else if (QImage drawn = icon(name); !drawn.isNull()) {
        impl->image = std::move(drawn);
        impl->isTemplate = true;
    } else {
        QString path = QStringLiteral(":/images/") + QString::fromStdString(name);
        if (!QFile::exists(path))
            path += QStringLiteral(".png");
        impl->image = QImage(path);
    }
    if (impl->image.isNull())
        return nullptr;
    std::shared_ptr<Image> image(new Image(std::move(impl)));
    named.emplace(name, image);
    return image;
}

namespace {

// The format the bytes announce, for the common picture formats; empty for any other. A
// reader told the format loads only that format's plugin instead of asking every installed
// one whether it can read the bytes.
QByteArray announcedFormat(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return QByteArrayLiteral("gif");
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    return {};
}

// The least size, in the picture's proportions, that covers target (both sides at least as
// large); the picture's own size when it is not larger than that.
QSize fillingSize(QSize picture, QSize target)
{
    if (picture.isEmpty() || target.isEmpty())
        return picture;
    const double factor = std::max(double(target.width()) / picture.width(),
                                   double(target.height()) / picture.height());
    if (factor >= 1)
        return picture;
    return QSize(std::max(1, int(std::ceil(picture.width() * factor))),
                 std::max(1, int(std::ceil(picture.height() * factor))));
}

// picture drawn at size with the same smoothing the image views draw with: a fraction of
// the work of the reader's own high-quality scaling, for a picture that is shown no larger.
QImage drawnAt(const QImage& picture, QSize size)
{
    QImage drawn(size, picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), picture);
    p.end();
    return drawn;
}

} // namespace

std::shared_ptr<Image> Image::imageWithData(std::string_view bytes)
{
    return imageWithData(bytes, Size{}, 1);
}

std::shared_ptr<Image> Image::imageWithData(std::string_view bytes, Size fill, double scale, std::string* refusal)
{
    if (bytes.empty())
        return nullptr;
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = announcedFormat(bytes);
    QImageReader reader(&buffer, format);
    // A known format is read by its own handler alone: left to detect, the reader loads and
    // asks every installed plugin first, even with the format named.
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setDecideFormatFromContent(format.isEmpty());
    reader.setAutoTransform(true);

    // The header only: nothing is decoded yet.
    const QSize size = reader.size();
    if (size.isValid() && std::int64_t(size.width()) * size.height() > kMaxPixels) {
        if (refusal)
            *refusal = "its header claims " + std::to_string(size.width()) + " x " + std::to_string(size.height())
                + " pixels, more than 4000 x 4000";
        return nullptr;
    }
    scale = scale > 0 ? scale : 1;
    const QSize target(int(std::ceil(fill.width * scale)), int(std::ceil(fill.height * scale)));
    QSize scaleAfter; // upright, for a format that cannot decode straight to a smaller size
    if (size.isValid() && !target.isEmpty()) {
        // The reader's scaled size applies before the picture is turned upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? size.transposed() : size;
        const QSize scaled = fillingSize(upright, target);
        if (scaled != upright) {
            if (reader.supportsOption(QImageIOHandler::ScaledSize))
                reader.setScaledSize(turned ? scaled.transposed() : scaled); // JPEG, WebP: decoded smaller
            else
                scaleAfter = scaled;
        }
    }
    QImage decoded = reader.read();
    if (decoded.isNull())
        return nullptr;
    if (scaleAfter.isValid() && decoded.size() != scaleAfter)
        decoded = drawnAt(decoded, scaleAfter);
    auto impl = std::make_unique<Impl>();
    impl->image = std::move(decoded);
    return std::shared_ptr<Image>(new Image(std::move(impl)));
}

std::shared_ptr<Image> Image::imageWithData(const std::vector<std::uint8_t>& bytes)
{
    return imageWithData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Size Image::size() const
{
    QSizeF s = d->image.deviceIndependentSize();
    return {s.width(), s.height()};
}

std::size_t Image::byteSize() const
{
    return std::size_t(d->image.sizeInBytes());
}

bool Image::isTemplate() const
{
    return d->isTemplate;
}

const void* Image::nativeImage() const
{
    return &d->image;
}

} // namespace quill
