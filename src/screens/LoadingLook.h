#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quill {

class ActivityIndicatorView;
class Button;
class Label;
class View;

// The loading look of the list screens: a large animating spinner with a caption beneath,
// centred over whatever the root view holds and kept centred as it resizes. When the load
// fails, the look turns into a failure text with a button beneath it (the screen's retry).
// The root view owns the spinner, the caption and the button; this keeps weak references,
// so the accessors give null once the root is gone. Main thread only.
class LoadingLook {
public:
    static constexpr const char* kRetryTitle = "Retry";

    // Adds the spinner and the caption (showing text) and the hidden button as root's
    // topmost subviews.
    void addTo(View& root, const std::string& text);
    // Stops the spinner and hides the caption and the button; all stay in the root view.
    void dismiss();
    // The load failed: the spinner stops and hides, the caption shows text on as many lines
    // as it needs, and the button beneath it, titled buttonTitle, runs action when pressed.
    // action is kept by the button, which the root view owns: it must not hold the screen
    // strongly.
    void fail(const std::string& text, const std::string& buttonTitle, std::function<void()> action);
    // Back to the look addTo made (a load starts again): spinner, caption, no button.
    void restart();

    std::shared_ptr<ActivityIndicatorView> indicator() const { return indicator_.lock(); }
    std::shared_ptr<Label> label() const { return label_.lock(); }
    std::shared_ptr<Button> button() const { return button_.lock(); }

private:
    std::string loadingText_;
    std::weak_ptr<ActivityIndicatorView> indicator_;
    std::weak_ptr<Label> label_;
    std::weak_ptr<Button> button_;
};

} // namespace quill
