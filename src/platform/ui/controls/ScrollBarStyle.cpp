/*
 * Works out and paints a scroll bar that is only a thumb on a track, and passes other controls on
 * to the base style. subControlRect() derives the thumb from the range, the page step and the
 * position, with the paging areas on either side of it. drawComplexControl() asks it for the same
 * thumb and shrinks that, so the painted shape lies within the area that can be dragged.
 */
#include "platform/ui/controls/ScrollBarStyle.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Style.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionSlider>

#include <algorithm>

namespace quill {
namespace {

// The thumb's thickness and its gap to the ends of the bar, in points.
constexpr int kThickness = 6;
constexpr int kEndGap = 2;

// a over b by amount (0: b, 1: a), opaque.
QColor mixed(const QColor& a, const QColor& b, double amount)
{
    // Adding 0.5 rounds to the nearest value: black over white at 0.42 gives 148 in each channel.
    auto channel = [amount](int x, int y) { return int(x * amount + y * (1 - amount) + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

} // namespace

ScrollBarStyle* ScrollBarStyle::shared()
{
    QUILL_ASSERT_MAIN_THREAD();
    // The application object owns the style and deletes it. QPointer then turns null, so a later
    // call creates a new style instead of returning a dangling pointer.
    static QPointer<ScrollBarStyle> style;
    if (!style) {
        style = new ScrollBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                     const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect track = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? track.width() : track.height();
    // Widened because the difference of two ints can exceed an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int thumb = length;
    if (range > 0) {
        // A track of 200 with a range of 300 and a page step of 100 gives 200 * 100 / 400 = 50,
        // raised to the style's minimum if that is larger. The minimum is itself limited to the
        // track's length, since std::clamp needs its lower bound not to exceed the upper.
        thumb = int(qint64(length) * bar->pageStep / (range + bar->pageStep));
        thumb = std::clamp(thumb, std::min(length, pixelMetric(PM_ScrollBarSliderMin, bar, widget)), length);
    }
    // The thumb travels over what it leaves free: with 150 free, position 150 in a range of 0 to
    // 300 starts it at 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                              bar->upsideDown);
    auto along = [&](int from, int size) {
        return horizontal ? QRect(track.x() + from, track.y(), size, track.height())
                          : QRect(track.x(), track.y() + from, track.width(), size);
    };
    QRect part;
    switch (sub) {
    case SC_ScrollBarSlider:
        part = along(start, thumb);
        break;
    case SC_ScrollBarSubPage:
        part = along(0, start);
        break;
    case SC_ScrollBarAddPage:
        part = along(start + thumb, length - start - thumb);
        break;
    case SC_ScrollBarGroove:
        part = track;
        break;
    default: // no arrow buttons, no first and last buttons
        return {};
    }
    // Mirrors the part within the track for right-to-left layouts.
    return visualRect(bar->direction, track, part);
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Nothing to scroll, so no thumb is drawn, although subControlRect() would give one as long as
    // the track.
    if (bar->maximum <= bar->minimum)
        return;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    QRect thumb = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    const int across = horizontal ? thumb.height() : thumb.width();
    const int thickness = std::min(kThickness, across);
    // In a bar 15 across, a thickness of 6 leaves 4 on the near side and 5 on the far side.
    // Subtracting the remainder there keeps the thumb exactly 6 thick when the space is odd.
    const int inset = (across - thickness) / 2;
    thumb = horizontal ? thumb.adjusted(kEndGap, inset, -kEndGap, -(across - thickness - inset))
                       : thumb.adjusted(inset, kEndGap, -(across - thickness - inset), -kEndGap);
    if (thumb.isEmpty())
        return;
    // Pressing and hovering darken the thumb only when the thumb is the active part, not when the
    // pointer is on the track. Pressed wins over hovered.
    const bool onThumb = bar->activeSubControls & SC_ScrollBarSlider;
    double amount = 0.3;
    if (onThumb && (bar->state & State_Sunken))
        amount = 0.55;
    else if (onThumb && (bar->state & State_MouseOver))
        amount = 0.42;
    const QColor ink = mixed(Style::label(), Style::background(), amount);
    // The body square-ended, then a disc over each end.
    const int cap = thickness / 2;
    // Filled before antialiasing is switched on, and shortened by half a thickness at each end to
    // leave room for the discs.
    painter->fillRect(horizontal ? thumb.adjusted(cap, 0, -cap, 0) : thumb.adjusted(0, cap, 0, -cap), ink);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    const QRectF first(thumb.topLeft(), QSizeF(thickness, thickness));
    const QRectF last = horizontal ? first.translated(thumb.width() - thickness, 0)
                                   : first.translated(0, thumb.height() - thickness);
    painter->drawEllipse(first);
    painter->drawEllipse(last);
    painter->restore();
}

} // namespace quill
