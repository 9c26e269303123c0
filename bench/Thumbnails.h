#pragma once
// Shared by the row benchmarks: the thumbnails their loopback servers hand out.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <string>

namespace quill::bench {

// A distinct 320x180 JPEG for row i: its own hue, with the number drawn on it.
inline std::string thumbnailBytes(int i)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Sans"), 40));
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes.toStdString();
}

} // namespace quill::bench
