#pragma once

#include <memory>
#include <string>

namespace quill {

class ActivityIndicatorView;
class Label;
class View;

// The loading look of the list screens: a large animating spinner with a caption beneath,
// centred over whatever the root view holds and kept centred as it resizes. The root view
// owns both; this keeps weak references, so the accessors give null once the root is gone.
// Main thread only.
class LoadingLook {
public:
    // Adds the spinner and the caption (showing text) as root's topmost subviews.
    void addTo(View& root, const std::string& text);
    // Stops the spinner and hides the caption; both stay in the root view.
    void dismiss();

    std::shared_ptr<ActivityIndicatorView> indicator() const { return indicator_.lock(); }
    std::shared_ptr<Label> label() const { return label_.lock(); }

private:
    std::weak_ptr<ActivityIndicatorView> indicator_;
    std::weak_ptr<Label> label_;
};

} // namespace quill
