#include "platform/ui/navigation/NavigationBar.h"

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QPainter>

#include <algorithm>

namespace quill {
namespace {

class BarWidget : public ViewWidget {
public:
    bool translucent = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Style::bar(translucent));
        p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Style::separator());
    }
};

std::shared_ptr<Button> barButton(const std::shared_ptr<BarButtonItem>& item)
{
    auto button = make<Button>(item->title());
    button->setEnabled(item->isEnabled());
    if (item->systemItem() == BarButtonItem::SystemItem::Done
        || item->systemItem() == BarButtonItem::SystemItem::Save)
        button->setFont(Font::semibold(17));
    std::weak_ptr<BarButtonItem> weak = item;
    button->setAction([weak](Button&) {
        if (auto i = weak.lock())
            i->press();
    });
    return button;
}
} // namespace

struct NavigationBar::BarImpl {
    BarWidget* widget = nullptr;
    NavigationItem* top = nullptr;
    NavigationItem* previous = nullptr;
    std::function<void()> back;
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Button> backButton;
    std::shared_ptr<Button> left;
    std::shared_ptr<Button> right;
    std::shared_ptr<BarButtonItem> leftItem;
    std::shared_ptr<BarButtonItem> rightItem;
};

NavigationBar::NavigationBar() : View(NativeWidget{new BarWidget}), n(std::make_unique<BarImpl>())
{
    n->widget = static_cast<BarWidget*>(Native::widget(*this));
    setAccessibilityRole(AccessibilityRole::NavigationBar);
    setAccessibilityLabel("Navigation bar");
    n->titleLabel = make<Label>();
    n->titleLabel->setFont(Font::semibold(17));
    n->titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(n->titleLabel);
}

// The owning NavigationController empties the bar while the items still exist.
NavigationBar::~NavigationBar() = default;

bool NavigationBar::isTranslucent() const
{
    return n->widget->translucent;
}

void NavigationBar::setTranslucent(bool translucent)
{
    QUILL_ASSERT_MAIN_THREAD();
    n->widget->translucent = translucent;
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout(); // the content moves beneath the bar or below it
}

void NavigationBar::setItems(NavigationItem* top, NavigationItem* previous, std::function<void()> back)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (n->top && n->top != top)
        n->top->setChangeHandler({});
    n->top = top;
    n->previous = previous;
    n->back = std::move(back);
    if (top) {
        // The bar is owned by the controller that owns the items, so `this` outlives them.
        top->setChangeHandler([this] { refresh(); });
    }
    refresh();
}

void NavigationBar::refresh()
{
    NavigationItem* top = n->top;
    n->titleLabel->setText(top ? top->title() : std::string());

    auto replace = [this](std::shared_ptr<Button>& slot, std::shared_ptr<Button> with) {
        if (slot)
            slot->removeFromSuperview();
        slot = std::move(with);
        if (slot)
            addSubview(slot);
    };

    // Bar buttons follow their items' titles and enabled states.
    auto bind = [this](std::shared_ptr<BarButtonItem>& held, const std::shared_ptr<BarButtonItem>& item) {
        if (held && held != item)
            held->setChangeHandler({});
        held = item;
        if (item)
            item->setChangeHandler([this] { refresh(); });
    };
    std::shared_ptr<BarButtonItem> leftItem = top ? top->leftBarButtonItem() : nullptr;
    std::shared_ptr<BarButtonItem> rightItem = top ? top->rightBarButtonItem() : nullptr;
    bind(n->leftItem, leftItem);
    bind(n->rightItem, rightItem);
    replace(n->left, leftItem ? barButton(leftItem) : nullptr);
    replace(n->right, rightItem ? barButton(rightItem) : nullptr);

    bool showBack = !leftItem && n->previous && top && !top->hidesBackButton();
    if (showBack) {
        std::string title = n->previous->backButtonTitle().value_or(n->previous->title());
        if (title.empty() || title.size() > 14)
            title = "Back";
        auto button = make<Button>(title);
        button->setImage(Image::imageNamed("back"));
        button->setAccessibilityLabel("Back");
        button->setAction([this](Button&) {
            if (n->back) {
                auto back = n->back;
                back();
            }
        });
        replace(n->backButton, button);
    } else {
        replace(n->backButton, nullptr);
    }
    layoutSubviews();
}

std::string NavigationBar::title() const
{
    return n->titleLabel->text();
}

Button* NavigationBar::backButton() const
{
    return n->backButton.get();
}

Button* NavigationBar::leftButton() const
{
    return n->left.get();
}

Button* NavigationBar::rightButton() const
{
    return n->right.get();
}

void NavigationBar::layoutSubviews()
{
    Rect b = bounds();
    const double margin = 8, height = b.height();
    double leftEdge = margin, rightEdge = b.width() - margin;
    auto place = [&](Button* button, bool atLeft) {
        if (!button)
            return;
        double w = std::min(button->sizeThatFits({}).width, b.width() / 3);
        if (atLeft) {
            button->setFrame({leftEdge, 0, w, height});
            leftEdge += w;
        } else {
            button->setFrame({rightEdge - w, 0, w, height});
            rightEdge -= w;
        }
    };
    place(n->backButton.get(), true);
    place(n->left.get(), true);
    place(n->right.get(), false);
    // The title stays centred on the bar, narrowed symmetrically to clear the buttons.
    double side = std::max(leftEdge, b.width() - rightEdge) + 4;
    n->titleLabel->setFrame({side, 0, std::max(0.0, b.width() - 2 * side), height});
}

} // namespace quill
