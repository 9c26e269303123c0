/*
 * Shows a ring of fading spokes that a timer steps round, one spoke per tick. The view holds the
 * settings, and the widget holds what painting needs along with the wish to animate. The timer
 * runs only while that wish and visibility hold together, so starting and showing may come in
 * either order. Each tick asks for a repaint, which takes its picture from a cache shared by all
 * spinners.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <map>
#include <tuple>

namespace quill {
namespace {
constexpr int kSpokes = 12;

class SpinnerWidget : public ViewWidget {
public:
    SpinnerWidget()
    {
        // Whole-number division gives 83 ms a step, so a turn takes 996 ms.
        timer.setInterval(1000 / kSpokes);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            phase = (phase + 1) % kSpokes;
            update();
        });
    }

    QTimer timer;
    int phase = 0;
    QColor color;
    bool large = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintBackground(p);
        p.drawImage(QPointF(0, 0), picture());
    }
    void showEvent(QShowEvent* e) override
    {
        ViewWidget::showEvent(e);
        if (animating)
            timer.start();
    }
    void hideEvent(QHideEvent* e) override
    {
        ViewWidget::hideEvent(e);
        timer.stop(); // no wake-ups for a spinner no one sees
    }

public:
    bool animating = false;

private:
    // The spokes at the current phase. Every spinner of the same look shares one picture per
    // phase, drawn at its first use: a screenful of spinners, each turning, costs a copy each.
    QImage picture() const
    {
        using Key = std::tuple<int, int, QRgba64, bool, qreal, int>;
        static std::map<Key, QImage> pictures;
        const qreal ratio = devicePixelRatioF();
        // Holds everything draw() reads; a new input to the drawing must join the key, or spinners
        // would get each other's pictures.
        const Key key{width(), height(), color.rgba64(), large, ratio, phase};
        if (auto found = pictures.find(key); found != pictures.end())
            return found->second;
        // Room for eight looks of twelve phases, 96 pictures; when full, the whole map goes and
        // the looks still in use are drawn again.
        if (pictures.size() >= kCachedPictures)
            pictures.clear(); // looks that came and went (resized, recoloured spinners)
        return pictures.emplace(key, draw(ratio)).first->second;
    }

    QImage draw(qreal ratio) const
    {
        QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        double side = std::min(width(), height());
        double outer = side / 2 - 1;
        double inner = outer * 0.45;
        QPen pen(color, std::max(1.5, side / (large ? 12.0 : 10.0)), Qt::SolidLine, Qt::RoundCap);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < kSpokes; ++i) {
            // The spoke at the phase is darkest; the ones behind it fade out.
            int age = (phase - i + kSpokes) % kSpokes;
            QColor c = color;
            c.setAlphaF(float(color.alphaF() * (1.0 - 0.75 * age / double(kSpokes - 1))));
            pen.setColor(c);
            p.setPen(pen);
            // Spoke 0 points straight up, and since y grows downwards the rest follow clockwise.
            double a = 2 * M_PI * i / kSpokes - M_PI / 2;
            p.drawLine(QPointF(inner * std::cos(a), inner * std::sin(a)),
                       QPointF(outer * std::cos(a), outer * std::sin(a)));
        }
        return image;
    }

    static constexpr std::size_t kCachedPictures = 8 * kSpokes;
};
} // namespace

struct ActivityIndicatorView::SpinnerImpl {
    SpinnerWidget* widget = nullptr;
    Style style = Style::Medium;
    bool hidesWhenStopped = true;
    // The caller's own choice, kept apart from the resolved colour in the widget so that color()
    // can report that none was set.
    std::optional<Color> color;
};

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(NativeWidget{new SpinnerWidget}), s(std::make_unique<SpinnerImpl>())
{
    s->widget = static_cast<SpinnerWidget*>(Native::widget(*this));
    s->style = style;
    s->widget->large = style == Style::Large;
    s->widget->color = quill::Style::secondaryLabel();
    setAccessibilityRole(AccessibilityRole::ProgressIndicator);
    setAccessibilityLabel("In progress");
    setUserInteractionEnabled(false);
    double side = style == Style::Large ? 37 : 20;
    setFrame({0, 0, side, side});
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::startAnimating()
{
    QUILL_ASSERT_MAIN_THREAD();
    // Set before the view is unhidden, because showing it can bring the show event that starts the
    // timer. If the widget was visible already, no such event comes and the timer is started here.
    s->widget->animating = true;
    setHidden(false);
    if (s->widget->isVisible())
        s->widget->timer.start();
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating()
{
    QUILL_ASSERT_MAIN_THREAD();
    s->widget->animating = false;
    s->widget->timer.stop();
    if (s->hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

bool ActivityIndicatorView::isAnimating() const
{
    return s->widget->animating;
}

bool ActivityIndicatorView::hidesWhenStopped() const
{
    return s->hidesWhenStopped;
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    s->hidesWhenStopped = hides;
    // Applies the rule at once to a spinner that has already stopped; turning it off does not
    // bring a hidden one back.
    if (hides && !isAnimating())
        setHidden(true);
}

ActivityIndicatorView::Style ActivityIndicatorView::style() const
{
    return s->style;
}

void ActivityIndicatorView::setColor(std::optional<Color> color)
{
    s->color = color;
    s->widget->color = color ? quill::Style::color(*color) : quill::Style::secondaryLabel();
    setNeedsDisplay();
}

std::optional<Color> ActivityIndicatorView::color() const
{
    return s->color;
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    double side = s->style == Style::Large ? 37 : 20;
    return {side, side};
}

} // namespace quill
