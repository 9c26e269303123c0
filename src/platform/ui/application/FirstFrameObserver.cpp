#include "platform/ui/application/FirstFrameObserver.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/application/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace quill {
namespace {

// Filters the window's widget, which owns it (it goes with the widget).
class PaintFilter : public QObject {
public:
    PaintFilter(QWidget* widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // A zero timer fires once this paint cycle (and its flush) is over. The window
            // may be gone by then (and this filter with it): nothing is heard.
            QTimer::singleShot(0, QCoreApplication::instance(), [self = QPointer<PaintFilter>(this)] {
                // A released window unbinds its widget at once; the widget itself goes later.
                if (!self || !Native::view(self->parent()))
                    return;
                auto handler = std::move(self->handler_);
                delete self.data(); // observed once; the handler may even close the window
                if (handler)
                    handler();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
    bool seen_ = false;
};

} // namespace

void FirstFrameObserver::observe(Window& window, std::function<void()> handler)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (QWidget* widget = Native::widget(window))
        new PaintFilter(widget, std::move(handler)); // owned by the widget
}

} // namespace quill
