/*
 * Shows one of several controllers above a tab bar and swaps them without animation. A tap on a
 * tab and setSelectedIndex() both end in select(), which wraps the exchange of the two views in
 * begin and end appearance calls and updates the bar's highlight. The selected index is held here
 * and in the bar, so both are set together. Before the view loads only the index changes, and
 * loadView() then inserts whichever controller is selected.
 */
#include "platform/ui/navigation/TabBarController.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Style.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "platform/ui/View.h"

namespace quill {
namespace {
class TabsView : public View {
public:
    explicit TabsView(TabBarController* owner) : owner_(owner) {}
    void layoutSubviews() override
    {
        if (owner_)
            owner_->layoutContent();
    }
    // Not owning; the controller's destructor clears it, since the view may be kept alive by
    // others.
    TabBarController* owner_;
};
} // namespace

struct TabBarController::TabsImpl {
    std::vector<std::shared_ptr<ViewController>> controllers;
    std::shared_ptr<TabBar> bar;
    std::size_t selected = 0;
};

TabBarController::TabBarController() : t(std::make_unique<TabsImpl>())
{
    t->bar = make<TabBar>();
    t->bar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

TabBarController::~TabBarController()
{
    t->bar->setItems({}, {}); // the items die with the controllers; the bar may live on a little

    if (isViewLoaded())
        if (auto* v = dynamic_cast<TabsView*>(view().get()))
            v->owner_ = nullptr;
}

void TabBarController::loadView()
{
    auto v = make<TabsView>(this);
    v->setFrame({0, 0, 390, 844});
    v->setBackgroundColor(Color::systemBackground());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    v->addSubview(t->bar);
    setView(v);
    if (ViewController* selected = selectedViewController())
        v->insertSubview(selected->view(), 0);
    layoutContent();
}

const std::vector<std::shared_ptr<ViewController>>& TabBarController::viewControllers() const
{
    return t->controllers;
}

// Takes the old view off screen and completes its appearance calls before the old controllers lose
// their parent. select(0) could not do the swap, as it returns at once when the index is already
// 0.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    QUILL_ASSERT_MAIN_THREAD();
    ViewController* old = selectedViewController();
    bool onScreen = isVisible();
    if (old && onScreen)
        old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    if (old && onScreen)
        old->endAppearanceTransition();
    t->bar->setItems({}, {}); // detach from the old items while they exist
    for (auto& c : t->controllers)
        c->removeFromParentViewController();
    t->controllers.clear();
    std::vector<TabBarItem*> items;
    for (auto& c : controllers) {
        // Skipping null here keeps bar items and controllers aligned: A, null, B gives B index 1
        // in both.
        if (!c)
            continue;
        addChildViewController(c);
        items.push_back(&c->tabBarItem());
        t->controllers.push_back(std::move(c));
    }
    t->selected = 0;
    // Set before setItems(), which reads the bar's index to decide which new tab starts
    // highlighted.
    t->bar->setSelectedIndex(0);
    t->bar->setItems(items, [this](std::size_t index) { select(index); });
    ViewController* now = selectedViewController();
    if (now && isViewLoaded()) {
        if (onScreen)
            now->beginAppearanceTransition(true, false);
        view()->insertSubview(now->view(), 0);
        layoutContent();
        if (onScreen)
            now->endAppearanceTransition();
    }
}

std::size_t TabBarController::selectedIndex() const
{
    return t->selected;
}

ViewController* TabBarController::selectedViewController() const
{
    return t->selected < t->controllers.size() ? t->controllers[t->selected].get() : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index)
{
    QUILL_ASSERT_MAIN_THREAD();
    select(index);
}

// Does nothing for an index out of range or already selected. Past this check old is not null:
// with any controllers present, t->selected is either 0 or an index that was checked here.
void TabBarController::select(std::size_t index)
{
    if (index >= t->controllers.size() || index == t->selected)
        return;
    ViewController* old = selectedViewController();
    ViewController* now = t->controllers[index].get();
    bool onScreen = isVisible() && isViewLoaded();
    if (onScreen) {
        old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    t->selected = index;
    t->bar->setSelectedIndex(index);
    if (isViewLoaded()) {
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        // Index 0 puts the view beneath the bar, which stays in place during the swap.
        view()->insertSubview(now->view(), 0);
        layoutContent();
    }
    if (onScreen) {
        old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
}

TabBar& TabBarController::tabBar()
{
    return *t->bar;
}

// A hidden bar refuses the press, and so does an index beyond the tabs, for which tabView() gives
// null.
bool TabBarController::pressTab(std::size_t index)
{
    View* tab = t->bar->tabView(index);
    if (!tab || t->bar->isHidden())
        return false;
    tab->tap();
    return t->selected == index;
}

void TabBarController::layoutContent()
{
    if (!isViewLoaded())
        return;
    Rect b = view()->bounds();
    double h = Style::kTabBarHeight;
    // In a view 844 high the bar starts at 844 - h and the selected view ends there; the clamp
    // below covers views shorter than the bar.
    t->bar->setFrame({0, b.height() - h, b.width(), h});
    if (ViewController* selected = selectedViewController())
        selected->view()->setFrame({0, 0, b.width(), std::max(0.0, b.height() - h)});
}

std::vector<ViewController*> TabBarController::appearanceChildren() const
{
    if (ViewController* selected = selectedViewController())
        return {selected};
    return {};
}

} // namespace quill
