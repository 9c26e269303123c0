/*
 * Builds a push button that pops up a menu of checkable choices and reports the chosen index. A
 * click, the Return key, press() and an assistive technology's action all end in the button's
 * clicked signal, which runs Impl::open(); a triggered item runs Impl::chosen(), which stores the
 * index and calls the action. Labels and selection live in Impl and the menu items are rebuilt
 * from them. The Qt signal handlers hold Impl weakly, because the button and its menu belong to
 * the view and outlive the Impl member during destruction.
 */
#include "platform/media/PlayerMenuButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace quill {

// rebuild() calls weak_from_this(), so an Impl has to be owned by a shared_ptr; the public
// constructor makes it with make_shared.
struct PlayerMenuButton::Impl : std::enable_shared_from_this<PlayerMenuButton::Impl> {
    QPushButton* button = nullptr; // owned by the view
    QMenu* menu = nullptr;         // a window of its own, owned by the button
    QActionGroup* group = nullptr; // the items', owned by the menu
    std::vector<std::string> labels;
    // Below labels.size() whenever there are labels, and 0 when there are none; open() relies on
    // this to find the checked item.
    std::size_t selected = 0;
    Action action;

    void rebuild()
    {
        // Clearing the menu deletes the items it owns. The group goes as well, so each rebuild
        // starts with a fresh one.
        menu->clear();
        delete group;
        // A QActionGroup is exclusive by default, so checking one item unchecks the others;
        // setSelectedIndex() depends on that.
        group = new QActionGroup(menu);
        std::weak_ptr<Impl> weak = weak_from_this();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            QAction* item = menu->addAction(QString::fromStdString(labels[i]));
            item->setCheckable(true);
            item->setChecked(i == selected);
            group->addAction(item);
            // Each item carries its index, not its label, so two equal labels still report
            // different choices. The connection ends with the menu.
            QObject::connect(item, &QAction::triggered, menu, [weak, i] {
                if (auto self = weak.lock())
                    self->chosen(i);
            });
        }
    }

    void chosen(std::size_t index)
    {
        // Also when an assistive technology triggered the item, which leaves a menu open.
        menu->hide();
        // An index past the end is dropped after the menu has closed, and nothing is reported.
        if (index >= labels.size())
            return;
        // Stored before the action runs, so a handler that asks selectedIndex() gets the new
        // choice.
        selected = index;
        if (action)
            action(index);
    }

    void open()
    {
        // An empty menu has nothing to offer, and a second press while the menu is open must not
        // pop it up again.
        if (labels.empty() || menu->isVisible())
            return;
        // Above the button (the controls sit at the bottom), never blocking the event loop.
        const QSize size = menu->sizeHint();
        // Puts the menu's bottom edge on the button's top edge. With the button at y 700 and a
        // menu 200 high it starts at 500; with the button at 100 the result is -100, and the menu
        // goes below the button instead.
        QPoint at = button->mapToGlobal(QPoint(0, -size.height()));
        if (at.y() < 0)
            at = button->mapToGlobal(QPoint(0, button->height()));
        // Highlights the checked item, so the arrow keys start from the current choice.
        if (QAction* checked = selected < labels.size() ? menu->actions().at(int(selected)) : nullptr)
            menu->setActiveAction(checked);
        menu->popup(at);
    }
};

namespace {

// Return and Enter press it too (a plain push button takes only Space outside dialogs).
class MenuPushButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Hides QPushButton::menu(), which would return null here because the menu is a plain child
    // and was not given to setMenu().
    QMenu* menu() const { return findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly); }

protected:
    bool event(QEvent* event) override
    {
        // Accepting the override makes Qt deliver the key to this button as an ordinary key press,
        // where a matching shortcut would otherwise take it.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                event->accept();
                return true;
            }
        }
        return QPushButton::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// The button to assistive technologies: a button whose press opens its menu (without
// blocking, so the client's call returns at once), with the open menu as its child; a
// menu, being a window of its own, is otherwise no child of anything the tree shows.
class MenuButtonAccessible final : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuPushButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    // The cast holds because the constructor takes nothing but a MenuPushButton.
    MenuPushButton* button() const { return static_cast<MenuPushButton*>(widget()); }
    QMenu* openMenu() const
    {
        QMenu* menu = button()->menu();
        return menu && menu->isVisible() ? menu : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->accessibleName();
        if (t == QAccessible::Description)
            return button()->text(); // the current choice
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        s.expandable = true;
        s.expanded = openMenu() != nullptr;
        return s;
    }
    // childCount(), child() and indexOfChild() all ask openMenu(), so they agree: one child at
    // index 0 while the menu is open, none while it is closed.
    int childCount() const override { return openMenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* menu = index == 0 ? openMenu() : nullptr;
        return menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && openMenu() && child->object() == openMenu() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction(), showMenuAction()} : QStringList();
    }
    // Both actions are a click, which opens the menu. A disabled button offers no actions and
    // ignores them here too.
    void doAction(const QString& name) override
    {
        if (button()->isEnabled() && (name == pressAction() || name == showMenuAction()))
            button()->click();
    }
};

// Qt asks this for other objects as well, and null leaves those to the next factory. The class
// name is ignored because MenuPushButton has no Q_OBJECT and so reports its base's name; the cast
// recognises it.
QAccessibleInterface* menuButtonAccessible(const QString&, QObject* object)
{
    auto* button = dynamic_cast<MenuPushButton*>(object);
    return button ? new MenuButtonAccessible(button) : nullptr;
}

QPushButton* makeButton(const std::shared_ptr<PlayerMenuButton::Impl>& impl, const std::string& accessibleName)
{
    // The factory serves the whole process, so it is installed once, before the first button
    // exists. A plain flag is enough on a single thread.
    static bool accessibleInstalled = false;
    if (!accessibleInstalled) {
        accessibleInstalled = true;
        QAccessible::installFactory(menuButtonAccessible);
    }
    auto* button = new MenuPushButton();
    button->setFlat(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(QString::fromStdString(accessibleName));
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0 4px; }"
                                         "QPushButton:focus { border: 2px solid #4c9eff; border-radius: 4px; }"
                                         "QPushButton:disabled { color: #808080; }"));
    impl->button = button;
    impl->menu = new QMenu(button); // its accessible parent is the button
    impl->menu->setTitle(QString::fromStdString(accessibleName));
    impl->menu->setAccessibleName(QString::fromStdString(accessibleName));
    std::weak_ptr<PlayerMenuButton::Impl> weak = impl;
    QObject::connect(button, &QPushButton::clicked, button, [weak] {
        if (auto i = weak.lock())
            i->open();
    });
    return button;
}

} // namespace

PlayerMenuButton::PlayerMenuButton(std::string accessibleName)
    : PlayerMenuButton(std::make_shared<Impl>(), std::move(accessibleName))
{
}

// The base class needs the finished button, and the button's handlers need Impl, so Impl is made
// first and handed in. It moves into the member only after the base has been built from it.
PlayerMenuButton::PlayerMenuButton(std::shared_ptr<Impl> impl, std::string accessibleName)
    : View(NativeWidget{makeButton(impl, accessibleName)}), m(std::move(impl))
{
    setAccessibilityLabel(accessibleName);
    setAccessibilityRole(AccessibilityRole::Button);
}

// The button and menu still exist here, as the base class goes after this body; hiding takes an
// open popup off the screen at once.
PlayerMenuButton::~PlayerMenuButton()
{
    if (m->menu)
        m->menu->hide();
}

void PlayerMenuButton::setItems(std::vector<std::string> labels, std::size_t selected)
{
    m->labels = std::move(labels);
    // A selection outside the list falls back to the first item: 5 with three labels becomes 0.
    m->selected = selected < m->labels.size() ? selected : 0;
    m->rebuild();
}

const std::vector<std::string>& PlayerMenuButton::items() const { return m->labels; }

std::size_t PlayerMenuButton::selectedIndex() const { return m->selected; }

void PlayerMenuButton::setSelectedIndex(std::size_t index)
{
    if (index >= m->labels.size())
        return;
    m->selected = index;
    // setChecked() does not emit triggered, so the action is not called.
    m->menu->actions().at(int(index))->setChecked(true);
}

std::string PlayerMenuButton::title() const { return m->button->text().toStdString(); }

void PlayerMenuButton::setTitle(const std::string& title)
{
    const QString text = QString::fromStdString(title);
    if (m->button->text() != text)
        m->button->setText(text);
}

void PlayerMenuButton::setAction(Action action) { m->action = std::move(action); }

void PlayerMenuButton::setEnabled(bool enabled) { m->button->setEnabled(enabled); }

bool PlayerMenuButton::isEnabled() const { return m->button->isEnabled(); }

void PlayerMenuButton::press()
{
    if (m->button->isEnabled())
        m->button->click();
}

bool PlayerMenuButton::isMenuOpen() const { return m->menu->isVisible(); }

bool PlayerMenuButton::choose(const std::string& label)
{
    if (!isMenuOpen())
        return false;
    // With equal labels the first one is taken. trigger() runs the same path as a user's choice,
    // the action included.
    for (QAction* item : m->menu->actions()) {
        if (item->text().toStdString() == label) {
            item->trigger();
            return true;
        }
    }
    return false;
}

void PlayerMenuButton::closeMenu() { m->menu->hide(); }

} // namespace quill
