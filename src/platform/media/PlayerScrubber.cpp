/*
 * Maps a span of seconds, or a volume from 0 to 1, onto a Qt slider with a fixed number of steps.
 * User changes arrive as slider signals and go through Impl::report(), which turns the position
 * back into a value for the action. setValue() raises a flag around the slider call so that
 * report() stays silent. Because positions are whole steps, value() can differ a little from what
 * was set.
 */
#include "platform/media/PlayerScrubber.h"

#include <QProxyStyle>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace quill {
namespace {
// Slider steps over the whole length: fine enough for any drag, independent of the length.
constexpr int kSteps = 1000;
} // namespace

struct PlayerScrubber::Impl {
    QSlider* slider = nullptr; // owned by the view
    double maximum = 0;
    bool tracking = false;
    bool settingValue = false;
    Action action;

    // The value comes back rounded to a step: with a maximum of 7200, 100 seconds is stored as
    // position 14 and read as 100.8. A maximum of 0 gives 0.
    double secondsFor(int position) const { return maximum > 0 ? maximum * position / kSteps : 0.0; }
    int positionFor(double seconds) const
    {
        // Covers an unknown length, which would mean dividing by zero, and NaN, which clamp()
        // would let through to lround().
        if (maximum <= 0 || std::isnan(seconds))
            return 0;
        return static_cast<int>(std::lround(std::clamp(seconds / maximum, 0.0, 1.0) * kSteps));
    }
    void report(int position)
    {
        if (!settingValue && action)
            action(secondsFor(position));
    }
};

namespace {

// A click on the track puts the thumb there (the platform's sliders page towards it).
class AbsoluteClickStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QSlider* makeSlider(const std::shared_ptr<PlayerScrubber::Impl>& impl, const std::string& accessibleName)
{
    auto* slider = new QSlider(Qt::Horizontal);
    auto* style = new AbsoluteClickStyle();
    // QWidget::setStyle() does not take ownership, so the slider is made the parent and deletes
    // the style with itself.
    style->setParent(slider);
    slider->setStyle(style);
    slider->setRange(0, kSteps);
    slider->setAccessibleName(QString::fromStdString(accessibleName));
    // The slider takes no keyboard focus, whether by click or Tab.
    slider->setFocusPolicy(Qt::NoFocus);
    impl->slider = slider;
    std::weak_ptr<PlayerScrubber::Impl> weak = impl;
    QObject::connect(slider, &QSlider::sliderPressed, slider, [weak] {
        if (auto i = weak.lock())
            i->tracking = true;
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider, [weak] {
        if (auto i = weak.lock()) {
            // Cleared before the last report, so a handler that asks isTracking() already sees the
            // thumb let go.
            i->tracking = false;
            i->report(i->slider->value());
        }
    });
    // Drags report as they go; keyboard and page steps arrive as value changes.
    QObject::connect(slider, &QSlider::valueChanged, slider, [weak](int position) {
        if (auto i = weak.lock())
            i->report(position);
    });
    return slider;
}
} // namespace

PlayerScrubber::PlayerScrubber(const std::string& accessibleName) : PlayerScrubber(std::make_shared<Impl>(), accessibleName) {}

PlayerScrubber::PlayerScrubber(std::shared_ptr<Impl> impl, const std::string& accessibleName)
    : View(NativeWidget{makeSlider(impl, accessibleName)}), s(std::move(impl))
{
    setAccessibilityLabel(accessibleName);
}

PlayerScrubber::~PlayerScrubber() = default;

double PlayerScrubber::value() const { return s->secondsFor(s->slider->value()); }

void PlayerScrubber::setValue(double seconds)
{
    // QSlider emits valueChanged inside setValue(); the flag keeps that signal from being reported
    // as the user's.
    s->settingValue = true;
    s->slider->setValue(s->positionFor(seconds));
    s->settingValue = false;
}

double PlayerScrubber::maximumValue() const { return s->maximum; }

void PlayerScrubber::setMaximumValue(double seconds)
{
    // Read before the maximum changes, since value() depends on it. With the maximum going from
    // 100 to 200, a thumb at 50 seconds moves from step 500 to 250 and still means 50.
    double old = value();
    s->maximum = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
    setValue(old);
}

bool PlayerScrubber::isEnabled() const { return s->slider->isEnabled(); }

void PlayerScrubber::setEnabled(bool enabled) { s->slider->setEnabled(enabled); }

bool PlayerScrubber::isTracking() const { return s->tracking; }

void PlayerScrubber::setAction(Action action) { s->action = std::move(action); }

void PlayerScrubber::scrubTo(double seconds)
{
    if (!isEnabled())
        return;
    s->tracking = true;
    setValue(seconds);
    s->tracking = false;
    // setValue() was silent, so this gives the one report of the scrub, also when the thumb was
    // already there.
    s->report(s->slider->value());
}

} // namespace quill
