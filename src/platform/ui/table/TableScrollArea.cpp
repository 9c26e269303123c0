/*
 * Forwards Qt's input, focus, paint and scroll events to the client. With no client set, mouse
 * events are ignored and keys go to the base class. The client is a plain pointer that the owner
 * must clear before the client dies, as events can arrive at any time until then.
 */
#include "platform/ui/table/TableScrollArea.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quill {

TableScrollArea::TableScrollArea()
{
    setFocusPolicy(Qt::StrongFocus);
}

void TableScrollArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !client_) {
        event->ignore();
        return;
    }
    event->accept();
    client_->pointerPressed(event->position());
}

void TableScrollArea::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested instead.
    if (!(event->buttons() & Qt::LeftButton) || !client_) {
        event->ignore();
        return;
    }
    event->accept();
    client_->pointerMoved(event->position());
}

void TableScrollArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !client_) {
        event->ignore();
        return;
    }
    event->accept();
    client_->pointerReleased(event->position());
}

void TableScrollArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is two taps; the second press arrives as this event.
    mousePressEvent(event);
}

void TableScrollArea::keyPressEvent(QKeyEvent* event)
{
    if (client_ && client_->keyPressed(event->key())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TableScrollArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Only Tab and Backtab focus shows the keyboard row; focus gained by a click does not.
    if (client_ && (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        client_->focusEnteredByKeyboard();
}

void TableScrollArea::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    QColor background = client_ ? client_->backgroundColor() : palette().color(QPalette::Base);
    // A fully transparent colour paints nothing, so what lies behind the viewport can show
    // through.
    if (background.alpha() > 0)
        painter.fillRect(viewport()->rect(), background);
}

void TableScrollArea::scrollContentsBy(int, int)
{
    // The cells are placed by the client; nothing to blit.
    if (client_)
        client_->contentScrolled();
}

} // namespace quill
