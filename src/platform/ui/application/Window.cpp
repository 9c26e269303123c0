/*
 * Ties a view to a top-level Qt widget and keeps the widget, the stored frame and the application
 * in step. Size changes meet in windowResized, whether they come from setFrame or from the
 * widget's resize event, while show, hide and state events are passed on to the application. The
 * root controller's view is put in late, by installRootView; makeKeyAndVisible wraps that step and
 * the showing in the controller's appearance transition. Construction registers the window, and
 * destruction unregisters it and unbinds the widget.
 */
#include "platform/ui/application/Window.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/alerts/AlertSheetPresenter.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewWidget.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

namespace quill {
namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 480;

// The top-level widget: reports size and visibility changes made on screen.
class WindowWidget : public ViewWidget {
public:
    // Null once the destructor has unbound the widget, so late resize events are dropped.
    Window* window() const { return dynamic_cast<Window*>(view()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        ViewWidget::resizeEvent(event);
        if (Window* w = window())
            w->windowResized({double(event->size().width()), double(event->size().height())});
    }
    void showEvent(QShowEvent* event) override
    {
        ViewWidget::showEvent(event);
        Application::sharedApplication().windowVisibilityChanged();
    }
    void hideEvent(QHideEvent* event) override
    {
        ViewWidget::hideEvent(event);
        Application::sharedApplication().windowVisibilityChanged();
    }
    void changeEvent(QEvent* event) override
    {
        ViewWidget::changeEvent(event);
        // Minimising alters the window state that isShownOnScreen() reads, so it is reported like
        // a show or a hide.
        if (event->type() == QEvent::WindowStateChange)
            Application::sharedApplication().windowVisibilityChanged();
    }
};

// Raises a top-level window where the platform can (the offscreen one cannot and says so).
void bringToFront(QWidget* widget)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        widget->raise();
}

} // namespace

struct Window::WindowImpl {
    std::shared_ptr<ViewController> root;
    std::shared_ptr<ActivityIndicatorView> networkActivity;
};

Window::Window(Size size) : View(NativeWidget{new WindowWidget}), w(std::make_unique<WindowImpl>())
{
    QWidget* widget = Native::widget(*this);
    widget->setWindowTitle(QStringLiteral("Quill"));
    setAccessibilityRole(AccessibilityRole::Window);
    setAccessibilityLabel("Quill");
    setBackgroundColor(Color::systemBackground());
    setHidden(true);
    setFrame({0, 0, size.width, size.height});
    Application::sharedApplication().registerWindow(this);
    AlertSheetPresenter::install();
}

Window::~Window()
{
    Application::sharedApplication().unregisterWindow(this);
    // The controller may have other owners and outlive the window, so its view is taken out rather
    // than left inside a dying parent.
    if (w->root && w->root->isViewLoaded())
        w->root->view()->removeFromSuperview();
    // The widget outlives this part of the object: let it forget the window first.
    if (QWidget* widget = Native::widget(*this))
        Native::bind(widget, nullptr);
}

Window* Window::window() const
{
    return const_cast<Window*>(this);
}

const std::shared_ptr<ViewController>& Window::rootViewController() const
{
    return w->root;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (controller == w->root)
        return;
    auto old = std::move(w->root);
    // Read once, before anything moves, so that each begin call below gets its matching end. The
    // old root is already out of w->root here, so a callback that asks for the root sees none
    // until the new one is stored.
    bool shown = isShownOnScreen();
    if (old) {
        if (shown)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (shown)
            old->endAppearanceTransition();
    }
    w->root = std::move(controller);
    // A window not yet shown loads its root's view when it is first shown: a launch builds
    // the layout before the delegate has settled what the first screens load.
    if (!w->root || isHidden())
        return;
    if (shown)
        w->root->beginAppearanceTransition(true, false);
    installRootView();
    if (shown)
        w->root->endAppearanceTransition();
}

void Window::installRootView()
{
    if (!w->root)
        return;
    const auto& view = w->root->view();
    // Repeated calls change nothing: a view already in place keeps its frame and its position
    // among the subviews.
    if (view->superview() == this)
        return;
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleSize);
    // Index 0 puts the root beneath subviews that are already there, such as the network spinner.
    insertSubview(view, 0);
}

void Window::makeKeyAndVisible()
{
    QUILL_ASSERT_MAIN_THREAD();
    Application::sharedApplication().makeKeyWindow(this);
    // A window already on screen only becomes key; going on would run a second appearance
    // transition on its root.
    if (!isHidden() && isShownOnScreen())
        return;
    installRootView();
    if (w->root)
        w->root->beginAppearanceTransition(true, false);
    setHidden(false);
    if (QWidget* widget = Native::widget(*this)) {
        widget->show();
        bringToFront(widget);
    }
    if (w->root)
        w->root->endAppearanceTransition();
    // Alerts that were waiting come last, when the window is key and shown and can carry them.
    AlertSheetPresenter::shared().presentWaitingAlerts();
}

bool Window::isKeyWindow() const
{
    return Application::sharedApplication().keyWindow() == this;
}

void Window::setTitle(const std::string& title)
{
    if (QWidget* widget = Native::widget(*this))
        widget->setWindowTitle(Native::string(title));
    setAccessibilityLabel(title);
}

void Window::setFrame(const Rect& frame)
{
    QUILL_ASSERT_MAIN_THREAD();
    QWidget* widget = Native::widget(*this);
    if (widget) {
        // The user may not shrink a window below a phone's smallest screen, but a size asked
        // for here is taken as it is: otherwise the widget would stay larger than the frame
        // reported, and the root view would grow to the widget's size once shown.
        const QSize size = Native::rect({0, 0, frame.width(), frame.height()}).size();
        // Asking for 300 x 600 sets a minimum of 300 x 480: each limit drops only as far as the
        // request needs.
        widget->setMinimumSize(std::min(kMinimumWidth, size.width()), std::min(kMinimumHeight, size.height()));
        widget->resize(size);
    }
    // Qt holds back the resize event of a hidden widget, so the frame is updated here as well.
    // When the event does come, the sizes match and windowResized returns at once.
    windowResized(frame.size);
}

void Window::windowResized(Size size)
{
    Rect current = frame();
    if (current.size == size)
        return;
    // Keep the stored frame in step with the widget without moving it on screen.
    storeFrame({0, 0, size.width, size.height});
    sizeChanged(current.size);
}

void Window::minimize()
{
    if (QWidget* widget = Native::widget(*this))
        widget->showMinimized();
}

void Window::restore()
{
    installRootView();
    setHidden(false);
    if (QWidget* widget = Native::widget(*this)) {
        widget->showNormal();
        bringToFront(widget);
    }
}

bool Window::isMinimized() const
{
    QWidget* widget = Native::widget(*this);
    return widget && (widget->windowState() & Qt::WindowMinimized);
}

void Window::close()
{
    if (QWidget* widget = Native::widget(*this))
        widget->close();
}

void Window::setFullScreen(bool fullScreen)
{
    QWidget* widget = Native::widget(*this);
    if (!widget || fullScreen == isFullScreen())
        return;
    // The two states are known to differ here, so the toggle flips just this bit and leaves
    // others, such as maximised, as they were.
    widget->setWindowState(widget->windowState() ^ Qt::WindowFullScreen);
}

bool Window::isFullScreen() const
{
    QWidget* widget = Native::widget(*this);
    return widget && (widget->windowState() & Qt::WindowFullScreen);
}

bool Window::isShownOnScreen() const
{
    QWidget* widget = Native::widget(*this);
    // Qt counts a minimised window as visible, hence the separate state test.
    return widget && widget->isVisible() && !(widget->windowState() & Qt::WindowMinimized);
}

bool Window::tapAt(Point point)
{
    QUILL_ASSERT_MAIN_THREAD();
    QWidget* widget = Native::widget(*this);
    return Native::tapAt(widget, QPoint(int(point.x), int(point.y))) != nullptr;
}

bool Window::writeImage(const std::string& path)
{
    QWidget* widget = Native::widget(*this);
    if (!widget)
        return false;
    // Lets a window that was never shown be drawn with its content.
    installRootView();
    QPixmap pixmap = widget->grab();
    // Open menus are windows of their own over this one: drawn in where they lie.
    QPainter painter(&pixmap);
    // With the window's corner at 100,200 on the desktop, a menu at 150,220 is drawn at 50,20 in
    // the picture.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    for (QWidget* popup : QApplication::topLevelWidgets())
        if (popup->isVisible() && popup->windowType() == Qt::Popup)
            painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - origin, popup->grab());
    painter.end();
    return !pixmap.isNull() && pixmap.save(Native::string(path), "PNG");
}

void Window::networkActivityChanged()
{
    bool on = Application::sharedApplication().isNetworkActivityIndicatorVisible();
    // Made when first needed and then kept for later use; until then there is nothing to switch
    // off.
    if (on && !w->networkActivity) {
        w->networkActivity = make<ActivityIndicatorView>();
        w->networkActivity->setAccessibilityLabel("Network activity");
        w->networkActivity->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleBottomMargin);
    }
    if (!w->networkActivity)
        return;
    if (on) {
        Rect b = bounds();
        // In a window 400 points wide the spinner runs from 372 to 392, 8 points short of the
        // right edge, and the flexible left margin keeps it there on resize.
        w->networkActivity->setFrame({b.width() - 28, 12, 20, 20});
        addSubview(w->networkActivity); // on top of everything, alerts included
        w->networkActivity->startAnimating();
    } else {
        w->networkActivity->stopAnimating();
        w->networkActivity->removeFromSuperview();
    }
}

} // namespace quill
