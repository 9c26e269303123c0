/*
 * Keeps a tree of views in step with a tree of Qt widgets. The view's own record of frame,
 * visibility and order is the source, and setters store there first and then pass the change to
 * the widget. A size change flows down the tree: subviews are autoresized by their masks, then
 * layoutSubviews() runs. Parents hold strong references to their subviews and children hold a
 * plain back pointer, so the code that edits the hierarchy must change both together.
 */
#include "platform/ui/View.h"

#include "platform/foundation/threads/DispatchQueue.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewWidget.h"
#include "platform/ui/application/Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quill {
namespace {
bool animationsEnabled = true;

// The share of a size change that one flexible part takes: proportional to the parts'
// current sizes, equal shares when they are all zero.
void distribute(double delta, double& a, bool fa, double& b, bool fb, double& c, bool fc)
{
    int count = int(fa) + int(fb) + int(fc);
    if (count == 0 || delta == 0)
        return;
    // Negative parts count as zero. With delta 100 and two flexible parts of 50 and 150, the sum
    // is 200 and they gain 25 and 75; with three flexible parts all at zero, a delta of 90 gives
    // 30 each.
    double sum = (fa ? std::max(a, 0.0) : 0) + (fb ? std::max(b, 0.0) : 0) + (fc ? std::max(c, 0.0) : 0);
    auto share = [&](double part) { return sum > 0 ? delta * std::max(part, 0.0) / sum : delta / count; };
    double da = fa ? share(a) : 0, db = fb ? share(b) : 0, dc = fc ? share(c) : 0;
    a += da;
    b += db;
    c += dc;
}

// Splits each axis into leading margin, size and trailing margin, which add up to the superview's
// size. Say the superview grows from 300 to 400 wide around a frame at x 20, width 100, so the
// right margin is 180. With only FlexibleWidth the width becomes 200; with both margins flexible,
// x becomes 30 and the width stays 100.
Rect autoresized(const Rect& frame, unsigned mask, Size oldSize, Size newSize)
{
    using namespace Autoresizing;
    double left = frame.x(), width = frame.width(), right = oldSize.width - frame.maxX();
    distribute(newSize.width - oldSize.width, left, mask & FlexibleLeftMargin, width,
               mask & FlexibleWidth, right, mask & FlexibleRightMargin);
    double top = frame.y(), height = frame.height(), bottom = oldSize.height - frame.maxY();
    distribute(newSize.height - oldSize.height, top, mask & FlexibleTopMargin, height,
               mask & FlexibleHeight, bottom, mask & FlexibleBottomMargin);
    // Shrinking can take a part below zero: a width of 100 that alone absorbs -150 would end at
    // -50, so it stops at 0.
    return {left, top, std::max(width, 0.0), std::max(height, 0.0)};
}

// Absolute origin of a view in its root's coordinates.
Point originInRoot(const View* v)
{
    // The root's own frame is left out, since its position is not part of its inner coordinates. A
    // view at (5, 5) in a parent at (10, 20) under the root gives (15, 25).
    Point p;
    for (; v && v->superview(); v = v->superview()) {
        p.x += v->frame().x();
        p.y += v->frame().y();
    }
    return p;
}

const View* rootOf(const View* v)
{
    while (v && v->superview())
        v = v->superview();
    return v;
}
} // namespace

struct View::Impl {
    // Turns null by itself if Qt destroys the widget first, which is why users of it check for
    // null.
    QPointer<QWidget> widget; // owned
    // Kept apart from the widget's geometry, which holds whole numbers only, so fractions survive.
    Rect frame;
    bool hidden = false;
    double alpha = 1;
    std::optional<Color> background;
    double cornerRadius = 0;
    unsigned autoresizingMask = Autoresizing::None;
    bool interaction = true;
    int tag = 0;
    // Set exactly while the superview's list of subviews holds this view; null for a root.
    View* superview = nullptr;
    std::vector<std::shared_ptr<View>> subviews;
    std::string accessibilityLabel;
    AccessibilityRole role = AccessibilityRole::Group;
    ViewController* controller = nullptr;
};

View::View() : d(std::make_unique<Impl>())
{
    init(new ViewWidget);
}

View::View(const Rect& frame) : View()
{
    setFrame(frame);
}

View::View(NativeWidget widget) : d(std::make_unique<Impl>())
{
    init(widget.widget);
}

void View::init(void* w)
{
    QUILL_ASSERT_MAIN_THREAD();
    Native::installAccessibility();
    auto* widget = static_cast<QWidget*>(w);
    d->widget = widget;
    Native::bind(widget, this);
    // An explicit hide keeps the widget from appearing along with its parent; updateVisibility()
    // shows it once it is attached.
    widget->hide();
    widget->setGeometry(0, 0, 0, 0);
}

View::~View()
{
    // make<T>() brings every view here on the main thread. The one exception is process
    // exit with the application gone (or going): the native side went with it, so the widgets
    // are left to the process's end rather than touched without an application.
    const bool native = DispatchQueue::isMainThread() && QCoreApplication::instance() &&
                        !QCoreApplication::closingDown();
    // There is no need to leave a superview here: its list holds a strong reference, so a view
    // gets this far only after it has been taken out. The list is moved out first, so d->subviews
    // no longer holds views that are being torn down.
    auto subviews = std::move(d->subviews);
    for (auto& s : subviews) {
        s->d->superview = nullptr;
        if (native && s.use_count() > 1)
            s->detachWidget(); // lives on elsewhere: keep its widget out of ours
    }
    // Subviews that nobody else holds are destroyed here, before this view's own widget is dealt
    // with.
    subviews.clear();
    QWidget* widget = d->widget.data();
    if (widget && native) {
        // Gone from the screen now; deleted from the event loop, since a view may be released
        // from inside its own widget's event handler (a button whose action closes the sheet
        // it is on).
        Native::bind(widget, nullptr);
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

void* View::nativeWidget() const
{
    return d->widget.data();
}

Rect View::frame() const
{
    return d->frame;
}

void View::setFrame(const Rect& frame)
{
    QUILL_ASSERT_MAIN_THREAD();
    Size old = d->frame.size;
    // The new frame must be stored before sizeChanged(), which reads it, as do layouts through
    // bounds(). A pure move skips the layout.
    d->frame = frame;
    applyFrame(frame);
    if (!(old == frame.size))
        sizeChanged(old);
}

void View::storeFrame(const Rect& frame)
{
    // Changes the record only: the widget is not moved and no layout runs.
    d->frame = frame;
}

void View::applyFrame(const Rect& f)
{
    if (d->widget)
        d->widget->setGeometry(Native::rect(f));
}

void View::sizeChanged(Size oldSize)
{
    Size now = d->frame.size;
    auto subviews = d->subviews; // a layout may change the hierarchy
    // Working on a copy of the list keeps the iteration valid and the subviews alive. The masks
    // are applied before layoutSubviews(), so a subclass that places its subviews has the last
    // word.
    for (auto& s : subviews) {
        if (s->d->autoresizingMask != Autoresizing::None)
            s->setFrame(autoresized(s->d->frame, s->d->autoresizingMask, oldSize, now));
    }
    layoutSubviews();
}

Rect View::bounds() const
{
    return {0, 0, d->frame.width(), d->frame.height()};
}

Point View::center() const
{
    return d->frame.center();
}

void View::setCenter(Point c)
{
    Rect f = d->frame;
    // A 40 by 20 view centred on (100, 50) gets its origin at (80, 40).
    f.origin = {c.x - f.width() / 2, c.y - f.height() / 2};
    setFrame(f);
}

bool View::isHidden() const
{
    return d->hidden;
}

void View::setHidden(bool hidden)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (d->hidden == hidden)
        return;
    d->hidden = hidden;
    updateVisibility();
}

double View::alpha() const
{
    return d->alpha;
}

void View::setAlpha(double alpha)
{
    QUILL_ASSERT_MAIN_THREAD();
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (d->alpha == alpha)
        return;
    d->alpha = alpha;
    if (QWidget* w = d->widget) {
        // Only values strictly between 0 and 1 need the effect: at 1 the widget paints as it is,
        // and at 0 updateVisibility() hides it. An effect already there is reused, and setting
        // nullptr makes Qt delete it.
        if (alpha > 0 && alpha < 1 && !w->isWindow()) {
            auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect;
                w->setGraphicsEffect(effect);
            }
            effect->setOpacity(alpha);
        } else if (w->graphicsEffect()) {
            w->setGraphicsEffect(nullptr);
        }
        if (w->isWindow())
            w->setWindowOpacity(alpha);
    }
    updateVisibility();
}

void View::updateVisibility()
{
    QWidget* w = d->widget;
    if (!w)
        return;
    bool attached = w->parentWidget() != nullptr;
    if (!attached && !dynamic_cast<const Window*>(this))
        return; // a view outside any hierarchy never shows as a window of its own
    // Alpha 0 hides the widget like the hidden flag does, so it takes no mouse events either.
    w->setVisible(!d->hidden && d->alpha > 0);
}

std::optional<Color> View::backgroundColor() const
{
    return d->background;
}

void View::setBackgroundColor(std::optional<Color> color)
{
    QUILL_ASSERT_MAIN_THREAD();
    d->background = color;
    setNeedsDisplay();
}

double View::cornerRadius() const
{
    return d->cornerRadius;
}

void View::setCornerRadius(double radius)
{
    d->cornerRadius = radius;
    setNeedsDisplay();
}

unsigned View::autoresizingMask() const
{
    return d->autoresizingMask;
}

void View::setAutoresizingMask(unsigned mask)
{
    d->autoresizingMask = mask;
}

bool View::isUserInteractionEnabled() const
{
    return d->interaction;
}

void View::setUserInteractionEnabled(bool enabled)
{
    QUILL_ASSERT_MAIN_THREAD();
    d->interaction = enabled;
    // Qt applies this attribute to the widget's children too, so the subviews stop receiving the
    // mouse as well.
    if (d->widget)
        d->widget->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

int View::tag() const
{
    return d->tag;
}

void View::setTag(int tag)
{
    d->tag = tag;
}

void View::addSubview(std::shared_ptr<View> view)
{
    // This index is past the end even if the view is already here; insertSubview() clamps it to
    // the top.
    insertSubview(std::move(view), d->subviews.size() + 1);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    QUILL_ASSERT_MAIN_THREAD();
    // Refuses null, the view itself and any ancestor of it; putting an ancestor below its own
    // descendant would close a loop that the walks up the superviews never leave.
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    if (view->d->superview == this) {
        // Already here: it ends up just below the subview now at index.
        auto at = std::size_t(std::find(d->subviews.begin(), d->subviews.end(), view) - d->subviews.begin());
        // Removing the view shifts those after it down by one. In A, B, C, moving A to index 2
        // lowers the index to 1, and the result is B, A, C, with A just below C.
        if (at < index)
            --index;
        std::erase(d->subviews, view);
    } else if (view->d->superview) {
        View* old = view->d->superview;
        // The view parameter holds a reference, so leaving the old list cannot destroy the view.
        // Its widget stays with the old parent until attachWidget() moves it.
        std::erase(old->d->subviews, view);
        view->d->superview = nullptr;
    }
    index = std::min(index, d->subviews.size());
    d->subviews.insert(d->subviews.begin() + std::ptrdiff_t(index), view);
    view->d->superview = this;
    view->attachWidget();
    // raise() puts a widget above all its siblings, so raising the new one and then each one above
    // it, in list order, makes the stacking match the list.
    for (std::size_t i = index; i < d->subviews.size(); ++i)
        if (QWidget* w = d->subviews[i]->d->widget)
            w->raise();
    // Also called when the view only changed its place within the same superview.
    view->didMoveToSuperview();
}

void View::bringSubviewToFront(View* view)
{
    if (!view || view->d->superview != this)
        return;
    auto it = std::find_if(d->subviews.begin(), d->subviews.end(),
                           [&](const auto& s) { return s.get() == view; });
    // Holds a reference while the view is out of the list, which may have had the only one.
    auto keep = *it;
    d->subviews.erase(it);
    d->subviews.push_back(keep);
    if (QWidget* w = view->d->widget)
        w->raise();
}

void View::attachWidget()
{
    QWidget* w = d->widget;
    QWidget* parent = d->superview ? static_cast<QWidget*>(d->superview->nativeParentForSubview(*this)) : nullptr;
    if (!w || !parent)
        return;
    // Qt hides a widget when its parent changes, so this is skipped when the parent is already
    // right, and geometry and visibility are set again afterwards.
    if (w->parentWidget() != parent)
        w->setParent(parent);
    w->setGeometry(Native::rect(d->frame));
    updateVisibility();
}

void* View::nativeParentForSubview(const View&) const
{
    return d->widget.data();
}

void View::detachWidget()
{
    QWidget* w = d->widget;
    if (!w || !w->parentWidget())
        return;
    // Without a parent the widget counts as a window to Qt, so it is hidden before it is cut
    // loose.
    w->hide();
    w->setParent(nullptr);
}

void View::removeFromSuperview()
{
    QUILL_ASSERT_MAIN_THREAD();
    View* parent = d->superview;
    if (!parent)
        return;
    std::shared_ptr<View> self; // keeps this alive until the end of the call
    auto& list = parent->d->subviews;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == this; });
    if (it != list.end()) {
        self = *it;
        list.erase(it);
    }
    // The back pointer is cleared along with the list entry, and didMoveToSuperview() comes last,
    // so an override sees superview() as null and the widget detached.
    d->superview = nullptr;
    if (isFirstResponder())
        resignFirstResponder();
    detachWidget();
    didMoveToSuperview();
}

View* View::superview() const
{
    return d->superview;
}

const std::vector<std::shared_ptr<View>>& View::subviews() const
{
    return d->subviews;
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->d->superview)
        if (v == view)
            return true;
    return false;
}

Window* View::window() const
{
    // Null when the topmost view is not a Window, as in a hierarchy that is not on screen.
    return dynamic_cast<Window*>(const_cast<View*>(rootOf(this)));
}

Point View::convertPoint(Point p, const View* to) const
{
    Point from = originInRoot(this);
    // With no target, or one in another tree, the result stays in the root's coordinates. For a
    // view whose origin is (15, 25) and a target at (10, 20), the point (1, 1) becomes (6, 6).
    Point base = to && rootOf(to) == rootOf(this) ? originInRoot(to) : Point{};
    return {p.x + from.x - base.x, p.y + from.y - base.y};
}

Rect View::convertRect(const Rect& r, const View* to) const
{
    // Views are only offset against each other, not scaled, so the size carries over.
    return {convertPoint(r.origin, to), r.size};
}

double View::contentScaleFactor() const
{
    QUILL_ASSERT_MAIN_THREAD();
    if (d->widget)
        return d->widget->devicePixelRatioF();
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void View::setNeedsDisplay()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (d->widget)
        d->widget->update();
}

void View::setNeedsLayout()
{
    QUILL_ASSERT_MAIN_THREAD();
    layoutSubviews();
}

Size View::sizeThatFits(Size) const
{
    return d->frame.size;
}

void View::sizeToFit()
{
    // The current size is the limit offered. A text field therefore keeps its width and takes its
    // fixed height, while a plain view keeps its size.
    Size s = sizeThatFits({d->frame.width(), d->frame.height()});
    setFrame({d->frame.origin, s});
}

std::string View::accessibilityLabel() const
{
    return d->accessibilityLabel;
}

void View::setAccessibilityLabel(std::string label)
{
    d->accessibilityLabel = std::move(label);
    if (d->widget)
        Native::accessibleNameChanged(d->widget);
}

AccessibilityRole View::accessibilityRole() const
{
    return d->role;
}

void View::setAccessibilityRole(AccessibilityRole role)
{
    d->role = role;
}

bool View::tap()
{
    QUILL_ASSERT_MAIN_THREAD();
    QWidget* w = d->widget;
    if (!w || d->hidden || d->alpha <= 0)
        return false;
    // As a person would: scroll the view into sight first, the innermost scroll view first.
    for (View* v = d->superview; v; v = v->d->superview)
        v->revealRect(convertRect(bounds(), v));
    QWidget* top = w->window();
    // Catches a hidden ancestor, which the view's own flags tested above do not show.
    if (w != top && !w->isVisibleTo(top))
        return false;
    QPoint centre = w->mapTo(top, QPoint(w->width() / 2, w->height() / 2));
    QWidget* hit = Native::tapAt(top, centre);
    // The tap has been delivered even when this is false, for instance to a view lying on top.
    // Only widgets are used from here on, not d: the action may have released this view, whose
    // destructor leaves the widget's deletion to the event loop.
    return hit && (hit == w || w->isAncestorOf(hit));
}

ViewController* View::viewController() const
{
    return d->controller;
}

void View::setViewController(ViewController* controller)
{
    d->controller = controller;
}

Responder* View::nextResponder() const
{
    // A controller's root view passes on to the controller before its superview, which puts the
    // controller into the responder chain.
    if (d->controller)
        return d->controller;
    return d->superview;
}

void View::firstResponderDidChange(bool first)
{
    if (!d->widget)
        return;
    if (first) {
        d->widget->setFocus(Qt::OtherFocusReason);
    } else if (d->widget->hasFocus()) {
        d->widget->clearFocus();
    }
}

void View::setAnimationsEnabled(bool enabled)
{
    // One flag for all views; changing it only affects code that asks for it afterwards.
    animationsEnabled = enabled;
}

bool View::areAnimationsEnabled()
{
    return animationsEnabled;
}

} // namespace quill
