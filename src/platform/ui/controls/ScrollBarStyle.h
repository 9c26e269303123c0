#pragma once

// Toolkit-internal: the look and the hit areas of the scroll areas' scroll bars. A slim
// rounded thumb on an undrawn track, no arrow buttons: the thumb runs the bar's whole length,
// and a click on the track pages towards it. The bar keeps the width the application style
// gives it, so the content's layout does not change.
//
// The thumb is drawn with opaque whole-pixel fills and two small antialiased discs. The
// application style fills the full length of the bar with gradients, and the paint engine
// cuts a fill that tall into slices for Qt's global thread pool and waits for them at every
// frame the bar is drawn.

#include <QProxyStyle>

namespace quill {

class ScrollBarStyle final : public QProxyStyle {
public:
    // The instance the scroll bars share, owned by the application object. Main thread.
    static ScrollBarStyle* shared();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;

private:
    ScrollBarStyle() = default;
};

} // namespace quill
