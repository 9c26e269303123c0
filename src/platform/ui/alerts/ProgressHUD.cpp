/*
 * Covers a host view with an input-blocking mask and, after a short grace, a box with a spinner
 * and a status text. showWithStatus() adds the clear mask at once and schedules the appearance;
 * dismissAnimated() fades the whole overlay and removes it. The two can overlap, so the dismissing
 * flag, set once and not cleared, stops a late appearance or a running fade-in. Dismissed overlays
 * leave the shown list at the start of their fade, not at its end.
 */
#include "platform/ui/alerts/ProgressHUD.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace quill {
namespace {

// Returned by reference, so callers that walk the list while dismissing must take a copy.
std::vector<std::shared_ptr<ProgressHUD>>& shown()
{
    static std::vector<std::shared_ptr<ProgressHUD>> list; // main thread only
    return list;
}

// The mask: swallows every pointer event so nothing beneath it reacts.
class MaskWidget : public ViewWidget {
protected:
    // An accepted event stops here; an ignored one would go on to the parent widget, the host
    // view.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

constexpr double kMaskAlpha = 0.45;
// An answer that comes this fast never shows the box or the darkening: the overlay would
// only flash (and its fades cost the frames of whatever comes next).
constexpr int kGraceMs = 120;
} // namespace

struct ProgressHUD::HUDImpl {
    std::shared_ptr<View> box;
    std::shared_ptr<ActivityIndicatorView> spinner;
    std::shared_ptr<Label> label;
    bool dismissing = false;
    bool appeared = false; // the grace passed: the box shows and the mask darkens
};

ProgressHUD::ProgressHUD() : View(NativeWidget{new MaskWidget}), h(std::make_unique<HUDImpl>())
{
    setAccessibilityRole(AccessibilityRole::ProgressIndicator);
    setAutoresizingMask(Autoresizing::FlexibleSize);
    // Black with alpha 0: the mask starts invisible, and the fade-in raises only this alpha.
    setBackgroundColor(Color::black(0));

    h->box = make<View>();
    h->box->setBackgroundColor(Color::rgb(30, 30, 32, 0.92));
    h->box->setCornerRadius(14);
    h->box->setUserInteractionEnabled(false);
    addSubview(h->box);

    h->spinner = make<ActivityIndicatorView>(ActivityIndicatorView::Style::Large);
    h->spinner->setColor(Color::white());
    h->box->addSubview(h->spinner);

    h->label = make<Label>();
    h->label->setTextColor(Color::white());
    h->label->setFont(Font::semibold(15));
    h->label->setTextAlignment(TextAlignment::Center);
    h->label->setNumberOfLines(2);
    h->box->addSubview(h->label);
}

ProgressHUD::~ProgressHUD() = default;

std::shared_ptr<ProgressHUD> ProgressHUD::showWithStatus(View& view, std::string status)
{
    QUILL_ASSERT_MAIN_THREAD();
    auto hud = make<ProgressHUD>();
    hud->setStatus(std::move(status));
    hud->setFrame(view.bounds());
    // The mask takes touches from now on; the box and the darkening wait for the grace.
    hud->h->box->setHidden(true);
    view.addSubview(hud);
    shown().push_back(hud);
    std::weak_ptr<ProgressHUD> weak = hud;
    // Holds the overlay weakly, so a pending grace does not prolong its life. An overlay dismissed
    // before the timer fires stays hidden.
    auto appear = [weak] {
        auto self = weak.lock();
        if (!self || self->h->dismissing)
            return;
        self->h->appeared = true;
        self->h->box->setHidden(false);
        self->h->spinner->startAnimating();
        // With t from 0 to 1 the darkening grows in step: t = 0.5 gives 0.45 * 0.5 = 0.225. The
        // check stops it once the overall fade-out has begun.
        Animator::run(Native::widget(*self), Style::kFadeMs, [weak](double t) {
            if (auto hud = weak.lock(); hud && !hud->h->dismissing)
                hud->setBackgroundColor(Color::black(kMaskAlpha * t));
        });
    };
    // With animations off the box shows before this method returns, with no trip through the
    // queue.
    if (View::areAnimationsEnabled())
        DispatchQueue::main().asyncAfter(kGraceMs, std::move(appear));
    else
        appear();
    return hud;
}

void ProgressHUD::dismissFrom(View& host)
{
    QUILL_ASSERT_MAIN_THREAD();
    auto list = shown(); // dismissing edits the list
    for (auto& hud : list)
        if (hud->superview() == &host)
            hud->dismissAnimated(true);
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::visibleHUDs()
{
    return shown();
}

const std::string& ProgressHUD::status() const
{
    return h->label->text();
}

void ProgressHUD::setStatus(std::string status)
{
    h->label->setText(std::move(status));
    // The box's size depends on the text, so a new status is laid out at once.
    layoutSubviews();
    Native::accessibleNameChanged(Native::widget(*this));
}

bool ProgressHUD::isDismissing() const
{
    return h->dismissing;
}

void ProgressHUD::dismissAnimated(bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (h->dismissing)
        return;
    h->dismissing = true;
    // The animation's callbacks hold this pointer, which keeps the overlay alive until it is
    // removed, though the list drops it on the next line.
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    std::erase(shown(), self);
    // The fade scales the current alpha, so an overlay that is already translucent does not jump
    // to full opacity first.
    double startAlpha = alpha();
    // Nothing was seen yet (only the clear mask): it just goes.
    Animator::run(Native::widget(*this), animated && h->appeared ? Style::kFadeMs : 0,
                  [self, startAlpha](double t) { self->setAlpha(startAlpha * (1 - t)); },
                  [self] {
                      self->h->spinner->stopAnimating();
                      self->removeFromSuperview();
                  });
}

void ProgressHUD::layoutSubviews()
{
    Rect b = bounds();
    // The text is measured within 200 x 60. The box is 40 wider than the text, held between 120
    // and 240: a text 60 wide gives 120, one 150 wide gives 190.
    Size text = h->label->sizeThatFits({200, 60});
    double w = std::clamp(text.width + 40, 120.0, 240.0);
    // A text up to 20 high gives a box of 110, and each further unit adds one: 38 gives 128. An
    // empty status gives 100.
    double hgt = h->label->text().empty() ? 100 : 110 + std::max(0.0, text.height - 20);
    h->box->setFrame({(b.width() - w) / 2, (b.height() - hgt) / 2, w, hgt});
    h->spinner->setFrame({(w - 37) / 2, 22, 37, 37});
    // The label starts below the spinner, which ends at 22 + 37 = 59. As box and label grow
    // together, 22 stay free beneath the text.
    h->label->setFrame({12, 68, w - 24, std::max(20.0, text.height)});
}

std::string ProgressHUD::accessibilityLabel() const
{
    return h->label->text();
}

} // namespace quill
