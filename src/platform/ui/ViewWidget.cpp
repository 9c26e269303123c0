/*
 * Backs a View with a Qt widget that paints its background, lets keys activate buttons and tabs,
 * and draws a focus ring. Colour, radius and role are read from the View when needed, not copied.
 * The focus events keep focusFromKeyboard_, which paintFocusRing reads, so they also request a
 * repaint.
 */
#include "platform/ui/ViewWidget.h"

#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QKeyEvent>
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
        // A subclass goes on painting with the same painter, so its pen, brush and hints are
        // restored.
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

void ViewWidget::paintFocusRing(QPainter& painter)
{
    if (!hasFocus() || !focusFromKeyboard_)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = Style::tint();
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-wide pen is centred on the path; insetting by 1 keeps the whole stroke inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.restore();
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
    View* v = view();
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool pressable = v && (v->accessibilityRole() == AccessibilityRole::Button || v->accessibilityRole() == AccessibilityRole::Tab);
    // Auto-repeat is excluded so that holding the key activates once. Other keys go to QWidget,
    // which lets them pass to the parent widget.
    if (press && pressable && !event->isAutoRepeat() && isEnabled() && v->isAccessibilityEnabled()) {
        v->accessibilityActivate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ViewWidget::focusInEvent(QFocusEvent* event)
{
    // The window coming back restores the focus as it was, ring included.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        focusFromKeyboard_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                             || event->reason() == Qt::ShortcutFocusReason;
    update(); // the ring
    QWidget::focusInEvent(event);
}

void ViewWidget::focusOutEvent(QFocusEvent* event)
{
    // Losing focus with the window keeps the flag, which focusInEvent relies on when the window
    // returns.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        focusFromKeyboard_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void ViewWidget::changeEvent(QEvent* event)
{
    // Colours are looked up while painting, so a repaint is enough to pick up a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange
        || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quill
