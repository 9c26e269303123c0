/*
 * Presents a table to assistive technologies as a list and its cells as list items. Qt asks
 * factory() for an interface to a widget; it recognises the scroll area and the cells' own widgets
 * and leaves other objects alone. The list finds its children afresh through shownChildren() for
 * each question, so count, index and position answers follow scrolling without cached state. A row
 * leads back to the list through parent() and hands a press to its cell.
 */
#include "platform/ui/table/TableAccessibility.h"

#include "platform/ui/Native.h"
#include "platform/ui/table/TableScrollArea.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <vector>

namespace quill {
namespace {

TableViewCell* cellOf(QObject* object)
{
    auto* cell = dynamic_cast<TableViewCell*>(Native::view(object));
    // Only the cell's own widget stands for the row; any other object that resolves to the cell is
    // rejected, or it would be given a row interface of its own.
    return cell && Native::widget(*cell) == object ? cell : nullptr;
}

// What the list shows: its background view while it is visible (the text of an empty list),
// then the rows on screen, the cell widgets in the viewport, top to bottom.
std::vector<QWidget*> shownChildren(const TableScrollArea* area)
{
    std::vector<QWidget*> shown;
    auto* table = dynamic_cast<TableView*>(Native::view(area));
    if (QWidget* background = table ? Native::widget(table->backgroundView().get()) : nullptr;
        background && background->isVisibleTo(area->viewport()))
        shown.push_back(background);
    std::vector<QWidget*> rows;
    for (QObject* child : area->viewport()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isVisibleTo() looks only at hiding below the viewport, so the rows are also found while
        // the window itself is not shown.
        if (w && w->isVisibleTo(area->viewport()) && cellOf(w))
            rows.push_back(w);
    }
    // Child order follows how widgets were added and raised, not the rows, so reused cells need
    // sorting by position.
    std::stable_sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    shown.insert(shown.end(), rows.begin(), rows.end());
    return shown;
}

class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(TableScrollArea* area) : QAccessibleWidget(area, QAccessible::List) {}

    TableScrollArea* area() const { return static_cast<TableScrollArea*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (View* v = Native::view(area()))
                return QString::fromStdString(v->accessibilityLabel());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(shownChildren(area()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        auto rows = shownChildren(area());
        if (index < 0 || index >= int(rows.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(rows[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        auto rows = shownChildren(area());
        // Matched by the underlying widget, in the same list that child() indexes, so the two
        // methods are inverses.
        auto it = std::find(rows.begin(), rows.end(), child->object());
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Qt passes screen coordinates, hence the mapping of each widget's corner to global.
        for (QWidget* w : shownChildren(area()))
            if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }
};

class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ListItem) {}

    TableViewCell* cell() const { return cellOf(object()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (TableViewCell* c = cell())
                return QString::fromStdString(c->accessibilityLabel());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (TableViewCell* c = cell()) {
            s.selectable = true;
            s.selected = c->isSelected();
            // The drawn checkmark (the chosen one of a list of choices) is read as checked.
            s.checkable = s.checked = c->accessoryType() == TableViewCellAccessoryType::Checkmark;
        }
        return s;
    }
    QAccessibleInterface* parent() const override
    {
        // A cell's widget sits in the viewport, which is not a child the list reports; skipping it
        // makes the row's parent the same list that child() answers for.
        QWidget* viewport = widget()->parentWidget();
        if (viewport && dynamic_cast<TableScrollArea*>(viewport->parentWidget()))
            return QAccessible::queryAccessibleInterface(viewport->parentWidget());
        return QAccessibleWidget::parent();
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // A cell outside a table has nothing to press, so it offers only the base actions.
        if (TableViewCell* c = cell(); c && c->tableView())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (TableViewCell* c = cell(); c && name == pressAction()) {
            // The cell handles the press itself; returning here keeps the base class from acting
            // on the same name too.
            c->accessibilityActivate();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* area = dynamic_cast<TableScrollArea*>(object))
        return new TableAccessible(area);
    if (cellOf(object))
        return new RowAccessible(static_cast<QWidget*>(object));
    // Null lets Qt go on to the factories installed earlier.
    return nullptr;
}
} // namespace

void TableAccessibility::install()
{
    // The TableView constructor comes here for each table, so the flag keeps the factory from
    // being installed again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Native::installAccessibility(); // ours is asked first: the last installed factory wins
    QAccessible::installFactory(factory);
}

} // namespace quill
