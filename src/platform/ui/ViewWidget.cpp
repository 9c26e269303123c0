/*
 * Paints a view's background colour, square or with rounded corners, and repaints when the palette
 * or style changes.
 */
#include "platform/ui/ViewWidget.h"

#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace quill {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {}

void ViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
}

void ViewWidget::paintBackground(QPainter& painter)
{
    View* v = view();
    if (!v || !v->backgroundColor())
        return;
    QColor c = Style::color(*v->backgroundColor());
    if (c.alpha() == 0)
        return;
    double r = v->cornerRadius();
    if (r > 0) {
        // Saving and restoring gives a subclass its own pen, brush and render hints back when it
        // goes on drawing with the same painter.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawRoundedRect(QRectF(rect()), r, r);
        painter.restore();
    } else {
        painter.fillRect(rect(), c);
    }
}

void ViewWidget::changeEvent(QEvent* event)
{
    // The colour is looked up on each paint, so a repaint is enough to follow the change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange
        || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quill
