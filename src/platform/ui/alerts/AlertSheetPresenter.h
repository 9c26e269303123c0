#pragma once

#include "platform/ui/alerts/AlertView.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace quill {

class Button;
class View;

// Shows alerts as in-window modal sheets over the key window: a dimming mask that takes
// every touch, and a card with the title, the message and the buttons (cancel first).
// Pressing a sheet button calls AlertView::dismissWithClickedButtonIndex with its index
// (0 cancel, 1 the first other button, …). Nothing blocks: show() returns at once.
// An alert shown while a window exists but none has been made key yet (during the launch)
// waits, and appears on the window as soon as it is shown; with no window at all it
// is written to stderr as the default presenter does. Main thread only.
class AlertSheetPresenter : public AlertView::Presenter {
public:
    // Installs the shared presenter with AlertView::setPresenter (idempotent).
    static void install();
    static AlertSheetPresenter& shared();

    void present(AlertView& alert) override;
    void dismiss(AlertView& alert, bool animated) override;
    // Presents the alerts that waited for a window (Window::makeKeyAndVisible calls it).
    void presentWaitingAlerts();

    // The sheet of an alert on screen, and the view of one of its buttons (for taps),
    // or nullptr.
    static View* sheetFor(const AlertView& alert);
    static Button* buttonFor(const AlertView& alert, std::size_t index);

private:
    std::vector<std::weak_ptr<AlertView>> waiting_;
};

} // namespace quill
