/*
 * Scrolls a content view by moving its frame within the viewport of a native scroll area. The
 * scroll bar's value is the only record of the offset: whatever changes it makes the area call
 * back into placeContent(), which shifts the content up by that amount. Changes of size or content
 * height go through layoutSubviews(), which updates the bar's range first and then places the
 * content. An accessibility factory, installed with the first scroll view, describes the area to
 * assistive tools.
 */
#include "platform/ui/controls/ScrollView.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/controls/ScrollArea.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quill {
namespace {

// The cast relies on the constructor having given the base class a ScrollArea.
ScrollArea* areaOf(const ScrollView& view)
{
    return static_cast<ScrollArea*>(view.nativeWidget());
}

// A scroll view as assistive technologies see it: a pane named by its label whose children
// are what its viewport shows (the content view); the viewport itself stays out of the tree,
// as a table's does, and so does the scroll bar.
class ScrollViewAccessible : public QAccessibleWidget {
public:
    explicit ScrollViewAccessible(ScrollArea* area) : QAccessibleWidget(area, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (View* v = Native::view(object()))
                return Native::string(v->accessibilityLabel());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        auto children = shown();
        if (index < 0 || index >= int(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto children = shown();
        // A null child is looked up as a null widget, which shown() never contains, so the answer
        // is -1.
        auto it = std::find(children.begin(), children.end(), child ? child->object() : nullptr);
        return it == children.end() ? -1 : int(it - children.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QWidget* w : shown())
            if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }

private:
    // Collected anew for each query, so indexes hold only until children are added, removed or
    // hidden. isVisibleTo() asks whether a child is hidden relative to the viewport, so the answer
    // does not depend on the window being on screen.
    std::vector<QWidget*> shown() const
    {
        QWidget* viewport = static_cast<ScrollArea*>(widget())->viewport();
        std::vector<QWidget*> children;
        for (QObject* child : viewport->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisibleTo(viewport))
                children.push_back(w);
        return children;
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* area = object && object->isWidgetType() ? dynamic_cast<ScrollArea*>(object) : nullptr;
    // ScrollArea also serves as a base for other areas. One that does not back a ScrollView gets
    // null here, which leaves it to Qt's other factories.
    if (!area || !dynamic_cast<ScrollView*>(Native::view(area)))
        return nullptr;
    return new ScrollViewAccessible(area);
}

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFactory);
}

} // namespace

ScrollView::ScrollView() : View(NativeWidget{new ScrollArea})
{
    installAccessibility();
    areaOf(*this)->setScrollHandler([this] { placeContent(); });
    // Assigned before addSubview(), because nativeParentForSubview() recognises the content view
    // by comparing with content_ and would otherwise not put it in the viewport.
    content_ = make<View>();
    addSubview(content_);
}

ScrollView::ScrollView(const Rect& frame) : ScrollView()
{
    setFrame(frame);
}

// The scroll handler captures this view's raw pointer, so it must be cleared before the view is
// gone.
ScrollView::~ScrollView()
{
    // The area outlives the view until the event loop deletes it.
    if (ScrollArea* area = areaOf(*this))
        area->setScrollHandler(nullptr);
}

void ScrollView::setContentHeight(double height)
{
    QUILL_ASSERT_MAIN_THREAD();
    // The layout that follows also sets a new range, so shrinking the content can pull the current
    // offset back.
    contentHeight_ = std::max(0.0, height);
    layoutSubviews();
}

Point ScrollView::contentOffset() const
{
    return {0, double(areaOf(*this)->verticalScrollBar()->value())};
}

void ScrollView::setContentOffset(Point offset)
{
    QUILL_ASSERT_MAIN_THREAD();
    // The bar holds whole numbers, so the offset is rounded; its range does the clamping.
    areaOf(*this)->verticalScrollBar()->setValue(int(std::lround(offset.y)));
}

void ScrollView::scrollRectToVisible(const Rect& rect)
{
    QUILL_ASSERT_MAIN_THREAD();
    const double top = contentOffset().y;
    const double visible = areaOf(*this)->viewport()->height();
    // With 100 visible from 50, a rectangle from 20 to 40 scrolls to 20, and one from 120 to 180
    // scrolls to 80 so that its bottom just shows. One already in view moves nothing.
    if (rect.minY() < top || rect.height() > visible)
        setContentOffset({0, rect.minY()});
    else if (rect.maxY() > top + visible)
        setContentOffset({0, rect.maxY() - visible});
}

void ScrollView::layoutSubviews()
{
    ScrollArea* area = areaOf(*this);
    QScrollBar* bar = area->verticalScrollBar();
    const int height = area->height();
    bar->setPageStep(std::max(1, height));
    // Content of 250.4 in a height of 100 gives a maximum of 151; rounding up keeps the last
    // fraction reachable. The range must be set before the geometry update, which decides from it
    // whether the bar shows.
    bar->setRange(0, std::max(0, int(std::ceil(contentHeight_)) - height));
    area->updateViewportGeometry(); // shows or hides the scroll bar: the visible width
    // Called directly because a layout that leaves the bar's value alone triggers no scroll
    // callback, yet the width or height may have changed. It comes last since it reads the
    // viewport's new width.
    placeContent();
}

void ScrollView::placeContent()
{
    ScrollArea* area = areaOf(*this);
    content_->setFrame({0, -contentOffset().y, double(area->viewport()->width()), contentHeight_});
}

void ScrollView::revealRect(const Rect& rect)
{
    // The rectangle comes in this view's coordinates, while scrollRectToVisible() expects the
    // content view's.
    scrollRectToVisible(convertRect(rect, content_.get()));
}

// The content view scrolls inside the viewport; anything else added stays put over it.
void* ScrollView::nativeParentForSubview(const View& subview) const
{
    if (&subview == content_.get())
        return areaOf(*this)->viewport();
    return View::nativeParentForSubview(subview);
}

} // namespace quill
