#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace quill {

class ActivityIndicatorView;
class Label;

// A modal progress overlay: a spinner and a status text in a rounded box, centred over a
// host view, on a mask that covers the host view (and follows its size) and
// takes every touch on it from the start. The box and the darkening appear only after a short grace
// (at once with animations off), so that an answer that comes fast never flashes an overlay;
// an overlay dismissed within its grace leaves at once. dismissFrom(host) fades out the
// overlays of one host view and then removes them; overlays over other views (another
// screen's) stay. The host view keeps the overlay while it is shown. Main thread only.
class ProgressHUD : public View {
public:
    // Shows an overlay over view and returns it.
    static std::shared_ptr<ProgressHUD> showWithStatus(View& view, std::string status);
    // Dismisses the overlays shown over host (none: nothing happens).
    static void dismissFrom(View& host);
    // Overlays shown now (not yet dismissed), oldest first.
    static std::vector<std::shared_ptr<ProgressHUD>> visibleHUDs();

    ProgressHUD();
    ~ProgressHUD() override;

    const std::string& status() const;
    void setStatus(std::string status);
    // Dismisses this overlay: fades out, then leaves its host view.
    void dismissAnimated(bool animated = true);
    bool isDismissing() const;

    void layoutSubviews() override;
    std::string accessibilityLabel() const override;

private:
    struct HUDImpl;
    std::unique_ptr<HUDImpl> h;
};

} // namespace quill
