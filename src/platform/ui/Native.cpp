/*
 * Connects toolkit views with the Qt widgets that back them and shows those views to assistive
 * tools. A view is found from its widget either through ViewWidget or, for other widget classes,
 * through a dynamic property, and bind() chooses which of the two is written. The accessibility
 * factory wraps bound ViewWidgets in an interface that asks the view for role, name and state at
 * each call. The remaining helpers convert geometry, simulate taps and announce changes.
 */
#include "platform/ui/Native.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewWidget.h"

#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace quill {
namespace {
// Holds the view's address as an integer on widgets that are not ViewWidgets; bind() writes it and
// view() reads it.
constexpr const char* kViewProperty = "quillView";

QAccessible::Role qtRole(AccessibilityRole role)
{
    switch (role) {
    case AccessibilityRole::Group: return QAccessible::Pane;
    case AccessibilityRole::StaticText: return QAccessible::StaticText;
    case AccessibilityRole::Button: return QAccessible::Button;
    case AccessibilityRole::Image: return QAccessible::Graphic;
    case AccessibilityRole::ProgressIndicator: return QAccessible::Animation;
    case AccessibilityRole::Alert: return QAccessible::AlertMessage;
    case AccessibilityRole::Table: return QAccessible::List;
    case AccessibilityRole::Cell: return QAccessible::ListItem;
    case AccessibilityRole::SearchField: return QAccessible::EditableText;
    case AccessibilityRole::TabBar: return QAccessible::PageTabList;
    case AccessibilityRole::Tab: return QAccessible::PageTab;
    case AccessibilityRole::NavigationBar: return QAccessible::ToolBar;
    case AccessibilityRole::Window: return QAccessible::Window;
    }
    return QAccessible::Pane;
}

// Roles that offer a press action to assistive tools; the others keep just the actions Qt gives a
// plain widget.
bool pressable(AccessibilityRole role)
{
    return role == AccessibilityRole::Button || role == AccessibilityRole::Tab
        || role == AccessibilityRole::Cell;
}

// The accessible face of a self-painted toolkit widget: name, role and press come from
// its view, looked up at each call so a view that went away answers as a plain widget.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Pane) {}

    View* view() const { return Native::view(object()); }

    QAccessible::Role role() const override
    {
        View* v = view();
        return v ? qtRole(v->accessibilityRole()) : QAccessible::Pane;
    }
    QString text(QAccessible::Text t) const override
    {
        View* v = view();
        // Only the name comes from the view; descriptions, values and other texts stay with Qt.
        if (v && t == QAccessible::Name)
            return QString::fromStdString(v->accessibilityLabel());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        View* v = view();
        QStringList names = QAccessibleWidget::actionNames();
        // Press comes first in the list, and is left out while either the widget or the view's
        // accessibility is disabled.
        if (v && pressable(v->accessibilityRole()) && widget()->isEnabled() && v->isAccessibilityEnabled())
            names.prepend(pressAction());
        return names;
    }
    // A scroll area's viewport is not shown to assistive tools: what lies in it (a table's
    // background view) belongs to the area.
    QAccessibleInterface* parent() const override
    {
        // In a scroll area the widget's parent is the viewport and the viewport's parent is the
        // area. When that pattern matches, the area is reported as the parent and the viewport is
        // skipped.
        QWidget* holder = widget()->parentWidget();
        auto* area = holder ? qobject_cast<QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
        if (area && area->viewport() == holder)
            return QAccessible::queryAccessibleInterface(area);
        return QAccessibleWidget::parent();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (View* v = view(); v && !v->isAccessibilityEnabled()) {
            s.disabled = true;
            s.focusable = false;
        }
        return s;
    }
    void doAction(const QString& name) override
    {
        View* v = view();
        if (v && name == pressAction()) {
            // The check is repeated here because a caller can ask for the action without
            // consulting actionNames(). A press on a disabled view ends here and does not fall
            // through to Qt's handling.
            if (v->isAccessibilityEnabled())
                v->accessibilityActivate();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// Returning null leaves the object to other factories and Qt's defaults; that covers foreign
// widgets and a ViewWidget with no view bound yet.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    auto* own = object && object->isWidgetType() ? dynamic_cast<ViewWidget*>(object) : nullptr;
    if (!own || !own->view())
        return nullptr;
    return new ViewAccessible(static_cast<QWidget*>(object));
}
} // namespace

QWidget* Native::widget(const View& view)
{
    return static_cast<QWidget*>(view.nativeWidget());
}

View* Native::view(const QObject* object)
{
    if (!object)
        return nullptr;
    if (const auto* own = dynamic_cast<const ViewWidget*>(object))
        return own->view();
    // A widget without the property gives an invalid variant, which converts to 0 and so to a null
    // view.
    return reinterpret_cast<View*>(object->property(kViewProperty).value<quintptr>());
}

View* Native::owningView(const QObject* object)
{
    // Climbs the QObject parents, so a plain Qt child inside a view's widget still leads to that
    // view.
    for (; object; object = object->parent())
        if (View* v = view(object))
            return v;
    return nullptr;
}

// Binding a null view undoes the link: later lookups on this widget find nothing.
void Native::bind(QWidget* widget, View* view)
{
    if (auto* own = dynamic_cast<ViewWidget*>(widget)) {
        own->setView(view);
        return;
    }
    widget->setProperty(kViewProperty, QVariant::fromValue(reinterpret_cast<quintptr>(view)));
}

// Edges are rounded rather than sizes, so views that touch still touch in pixels. With x 10.4 and
// width 10.4 the edges 10.4 and 20.8 become 10 and 21, and a neighbour starting at 20.8 also
// begins at 21.
QRect Native::rect(const Rect& r)
{
    int left = int(std::lround(r.minX()));
    int top = int(std::lround(r.minY()));
    int right = int(std::lround(r.maxX()));
    int bottom = int(std::lround(r.maxY()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QWidget* Native::tapAt(QWidget* topLevel, QPoint position)
{
    if (!topLevel)
        return nullptr;
    QWidget* hit = topLevel->childAt(position);
    // No child at the point means the top-level widget itself is hit.
    if (!hit)
        hit = topLevel;
    // Handling the press may delete the widget; the QPointer then turns null and the release is
    // not sent.
    QPointer<QWidget> target = hit;
    QPointF local = hit->mapFrom(topLevel, QPointF(position));
    QPointF global = topLevel->mapToGlobal(QPointF(position));
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hit, &press);
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    return hit;
}

void Native::accessibleNameChanged(QWidget* widget)
{
    // Without an assistive tool listening there is nobody to tell, so the event is not built.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void Native::accessibleStateChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // This marks which state bit changed, not its new value; listeners read the value from the
    // interface's state().
    changed.disabled = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void Native::installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFactory);
}

} // namespace quill
