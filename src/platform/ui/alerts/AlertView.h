#pragma once

#include "platform/foundation/threads/WeakLink.h"
#include "platform/foundation/threads/WeakReferent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class AlertView;

// Hears which button closed an alert: 0 the cancel button, 1 the first other button, ...
// The alert points at it weakly: a delegate that dies while its alert is shown is not called.
class AlertViewDelegate : public WeakReferent {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) = 0;
};

// An alert with a title, a message and buttons. show() returns at once; the alert stays
// (and is kept alive) until a button is pressed or it is dismissed. Main thread only.
// How it appears is up to the installed Presenter: without a window the default one writes
// one line to stderr with the title, the message and the button titles.
class AlertView : public std::enable_shared_from_this<AlertView> {
public:
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             AlertViewDelegate* delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    AlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AlertViewDelegate* delegate) { delegate_.reset(delegate); }
    // Cancel button first (when there is one), then the others.
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    bool isVisible() const { return visible_; }

    void show();
    // Closes the alert as if the button had been pressed: the delegate hears the index.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The user's press of a button (or its programmatic twin).
    void pressButton(int buttonIndex) { dismissWithClickedButtonIndex(buttonIndex, true); }

    // Alerts currently shown, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    class Presenter {
    public:
        virtual ~Presenter() = default;
        virtual void present(AlertView& alert) = 0;
        virtual void dismiss(AlertView& alert, bool animated) = 0;
    };
    // Installs the presenter (not owned); nullptr restores the stderr one.
    static void setPresenter(Presenter* presenter);
    // The presenter of a process without a window: one line on stderr with the title, the
    // message and the button titles.
    static Presenter& stderrPresenter();

    // Holds the presenter's own per-alert state (its widget), released with the alert.
    std::shared_ptr<void> presentation;

private:
    AlertView() = default;

    std::string title_;
    std::string message_;
    WeakLink<AlertViewDelegate> delegate_;
    bool hasCancel_ = false;
    std::vector<std::string> buttons_;
    bool visible_ = false;
};

} // namespace quill
