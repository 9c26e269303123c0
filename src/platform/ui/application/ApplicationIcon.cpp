/*
 * Paints one vector drawing at whatever pixel size is asked for, and hands the result to Qt as the
 * window icon or to a PNG file. Both routes go through drawIcon, so the two never differ in shape.
 */
#include "platform/ui/application/ApplicationIcon.h"

#include "platform/ui/application/Application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>

namespace quill {
namespace {

// The drawing's own coordinate space; data/icons/quill.svg uses the same numbers (viewBox 0 0 128 128).
constexpr double kCanvas = 128.0;

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below is in canvas units: at size 32 the scale is 0.25, so the 112-unit square
    // comes out 28 pixels wide with a 2-pixel margin.
    painter.scale(size / kCanvas, size / kCanvas);

    QLinearGradient field(0, 8, 0, 120);
    field.setColorAt(0, QColor(0x5b, 0x6c, 0xf0));
    field.setColorAt(1, QColor(0x2b, 0x36, 0xa3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(field);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);

    QPainterPath play;
    play.moveTo(50, 38);
    play.lineTo(94, 64);
    play.lineTo(50, 90);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    return image;
}

} // namespace

void ApplicationIcon::installWindowIcon()
{
    QIcon builtIn;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addPixmap(QPixmap::fromImage(drawIcon(size)));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromUtf8(Application::kApplicationId), builtIn));
}

bool ApplicationIcon::writePng(int size, const std::string& path)
{
    // An image of no size could not be painted on, so such a request fails before drawing.
    if (size <= 0)
        return false;
    return drawIcon(size).save(QString::fromStdString(path), "PNG");
}

} // namespace quill
