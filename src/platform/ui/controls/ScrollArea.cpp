#include "platform/ui/controls/ScrollArea.h"

#include "platform/ui/Native.h"
#include "platform/ui/controls/ScrollBarStyle.h"
#include "platform/ui/Style.h"
#include "platform/ui/View.h"

#include <QInputDevice>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

#include <algorithm>

namespace quill {

ScrollArea::ScrollArea()
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setStyle(ScrollBarStyle::shared());
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false);
    // Kinetic scrolling for fingers; the mouse keeps its clicks, the wheel scrolls. Only
    // where there is a touch screen: Qt registers a gesture recognizer for every grab and
    // keeps it for the life of the process.
    if (hasTouchScreen()) {
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
        QScrollerProperties properties = QScroller::scroller(viewport())->scrollerProperties();
        properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                                   QScrollerProperties::OvershootAlwaysOff);
        QScroller::scroller(viewport())->setScrollerProperties(properties);
    }
}

bool ScrollArea::hasTouchScreen()
{
    const auto devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

void ScrollArea::updateViewportGeometry()
{
    QResizeEvent event(size(), size());
    QAbstractScrollArea::event(&event);
}

void ScrollArea::paintEvent(QPaintEvent*)
{
    View* v = Native::view(this);
    if (!v || !v->backgroundColor())
        return;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Style::color(*v->backgroundColor()));
}

void ScrollArea::scrollContentsBy(int, int)
{
    // The view places its content itself; nothing to blit.
    if (scrolled_)
        scrolled_();
}

} // namespace quill
