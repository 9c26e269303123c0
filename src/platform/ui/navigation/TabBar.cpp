/*
 * Draws a row of tabs and reports taps on them by index. setItems() builds one TabButton per item
 * and hooks into the item's change handler, so that a changed item repaints its tab. A tap goes
 * from the mouse release or an accessibility action through activate() to the handler given to
 * setItems(); the bar does not move the highlight itself but waits for setSelectedIndex(). Items
 * are held as raw pointers, so the bar has to be emptied while they still exist.
 */
#include "platform/ui/navigation/TabBar.h"

#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/ViewWidget.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace quill {
namespace {

// The tabs' titles.
constexpr Font kTabTitleFont{11, Font::Weight::Medium};

class TabBarWidget : public ViewWidget {
public:
    bool translucent = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Style::bar(translucent));
        p.fillRect(QRectF(0, 0, width(), 0.5), Style::separator());
    }
};

// One tab: its item's icon and title; a tap on an enabled tab is reported to the bar.
class TabButton : public View {
public:
    class Widget : public ViewWidget {
    protected:
        void paintEvent(QPaintEvent*) override;
        // An ignored press goes on to the parent widget in Qt, so a disabled tab does not take the
        // mouse.
        void mousePressEvent(QMouseEvent* e) override
        {
            if (auto* tab = dynamic_cast<TabButton*>(view()); tab && tab->item && tab->item->isEnabled())
                e->accept();
            else
                e->ignore();
        }
        // Letting go outside the tab cancels the tap. activate() checks the item again, as it may
        // have been disabled since the press.
        void mouseReleaseEvent(QMouseEvent* e) override
        {
            auto* tab = dynamic_cast<TabButton*>(view());
            if (!tab || !rect().contains(e->position().toPoint())) {
                e->ignore();
                return;
            }
            e->accept();
            tab->activate();
        }
    };

    TabButton() : View(NativeWidget{new Widget})
    {
        setAccessibilityRole(AccessibilityRole::Tab);
        Native::widget(*this)->setFocusPolicy(Qt::TabFocus); // reached with Tab, chosen with Space or Return
    }

    std::string accessibilityLabel() const override { return item ? item->title() : std::string(); }
    bool accessibilityActivate() override { return activate(); }
    bool isAccessibilityEnabled() const override { return item && item->isEnabled(); }

    // Copies the handler before calling it: the call may rebuild the bar and destroy this tab, so
    // no member is read afterwards.
    bool activate()
    {
        if (!item || !item->isEnabled() || !tapped)
            return false;
        auto handler = tapped;
        handler(index);
        return true;
    }

    TabBarItem* item = nullptr;
    std::size_t index = 0;
    bool selected = false;
    std::function<void(std::size_t)> tapped;
};

void TabButton::Widget::paintEvent(QPaintEvent*)
{
    auto* tab = dynamic_cast<TabButton*>(view());
    if (!tab || !tab->item)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = tab->selected ? Style::tint() : Style::secondaryLabel();
    if (!tab->item->isEnabled())
        color.setAlphaF(color.alphaF() * 0.35f);
    const double iconSide = 26;
    // In a tab 140 wide the icon spans x = 57 to 83 and y = 5 to 31; the title then starts at y =
    // 34 and a badge at x = 77, y = 2.
    QRectF iconBox(width() / 2.0 - iconSide / 2, 5, iconSide, iconSide);
    if (const auto& image = tab->item->image()) {
        // Tab icons are drawn as shapes in the tab's colour, photos included.
        const QImage* src = static_cast<const QImage*>(image->nativeImage());
        // SourceIn keeps the alpha of the image and replaces its colours, so an opaque picture
        // becomes a solid block. The painting is done on a converted copy, and the inner scope
        // ends its painter before the copy is drawn.
        QImage tinted = src->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter tp(&tinted);
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(tinted.rect(), color);
        }
        p.drawImage(iconBox, tinted);
    }
    QFont font = Style::font(kTabTitleFont);
    p.setFont(font);
    p.setPen(color);
    QFontMetricsF fm(font);
    QString title = Native::string(tab->item->title());
    QRectF titleBox(2, iconBox.bottom() + 3, width() - 4, fm.height());
    p.drawText(titleBox, int(Qt::AlignHCenter | Qt::AlignTop),
               fm.elidedText(title, Qt::ElideRight, titleBox.width()));
    if (!tab->item->badgeValue().empty()) {
        QString badge = Native::string(tab->item->badgeValue());
        QFont bf = Style::font(11, QFont::DemiBold);
        // At least as wide as it is high, so a short badge is a circle; a text 20 wide gives a box
        // of 30.
        double bw = std::max(18.0, QFontMetricsF(bf).horizontalAdvance(badge) + 10);
        QRectF box(iconBox.right() - 6, iconBox.top() - 3, bw, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 59, 48));
        p.drawRoundedRect(box, 9, 9);
        p.setPen(Qt::white);
        p.setFont(bf);
        p.drawText(box, Qt::AlignCenter, badge);
    }
    paintFocusRing(p);
}

} // namespace

struct TabBar::TabImpl {
    TabBarWidget* widget = nullptr;
    // Runs parallel to tabs: tabs[i] shows items[i]. selected may lie beyond both, and
    // selectedItem() is then null.
    std::vector<TabBarItem*> items;
    std::vector<std::shared_ptr<TabButton>> tabs;
    std::size_t selected = 0;
};

void TabBar::prepareFonts()
{
    Label::prepareFonts({kTabTitleFont});
}

TabBar::TabBar() : View(NativeWidget{new TabBarWidget}), t(std::make_unique<TabImpl>())
{
    t->widget = static_cast<TabBarWidget*>(Native::widget(*this));
    setAccessibilityRole(AccessibilityRole::TabBar);
    setAccessibilityLabel("Tab bar");
}

// The items belong to the controllers: the owning TabBarController empties the bar (and so
// detaches from the items) while they still exist.
TabBar::~TabBar() = default;

std::vector<TabBarItem*> TabBar::items() const
{
    return t->items;
}

TabBarItem* TabBar::selectedItem() const
{
    return t->selected < t->items.size() ? t->items[t->selected] : nullptr;
}

// Replaces all tabs. The old items are touched first to drop their handlers, so they must still be
// alive here. The selected index is kept, and the new tabs take their highlight from it.
void TabBar::setItems(std::vector<TabBarItem*> items, std::function<void(std::size_t)> tapped)
{
    QUILL_ASSERT_MAIN_THREAD();
    for (TabBarItem* item : t->items)
        item->setChangeHandler({});
    for (auto& tab : t->tabs)
        tab->removeFromSuperview();
    t->tabs.clear();
    t->items = std::move(items);
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        auto tab = make<TabButton>();
        tab->item = t->items[i];
        tab->index = i;
        tab->tapped = tapped;
        tab->selected = i == t->selected;
        // The handler is stored in the item, which can outlive the tab; a weak reference makes a
        // late change harmless and avoids keeping a removed tab alive.
        std::weak_ptr<TabButton> weak = tab;
        t->items[i]->setChangeHandler([weak] {
            if (auto tb = weak.lock()) {
                tb->setNeedsDisplay();
                Native::accessibleNameChanged(Native::widget(*tb));
                Native::accessibleStateChanged(Native::widget(*tb));
            }
        });
        addSubview(tab);
        t->tabs.push_back(std::move(tab));
    }
    layoutSubviews();
}

// Moves the highlight without calling the tap handler, so the controller can call it from select()
// without a loop.
void TabBar::setSelectedIndex(std::size_t index)
{
    t->selected = index;
    for (auto& tab : t->tabs) {
        tab->selected = tab->index == index;
        tab->setNeedsDisplay();
    }
}

std::size_t TabBar::selectedIndex() const
{
    return t->selected;
}

View* TabBar::tabView(std::size_t index) const
{
    return index < t->tabs.size() ? t->tabs[index].get() : nullptr;
}

bool TabBar::isTranslucent() const
{
    return t->widget->translucent;
}

void TabBar::setTranslucent(bool translucent)
{
    t->widget->translucent = translucent;
    setNeedsDisplay();
}

void TabBar::layoutSubviews()
{
    if (t->tabs.empty())
        return;
    Rect b = bounds();
    // Tabs share the width, but never grow wider than a comfortable thumb target on tablets.
    double tabWidth = std::min(b.width() / double(t->tabs.size()), 140.0);
    // Centres the row when the cap applies: 4 tabs in a width of 844 get 140 instead of 211 each,
    // and start at x = 142. With 3 tabs in 390, each gets 130 and x is 0.
    double x = (b.width() - tabWidth * double(t->tabs.size())) / 2;
    for (auto& tab : t->tabs) {
        tab->setFrame({x, 0, tabWidth, b.height()});
        x += tabWidth;
    }
}

} // namespace quill
