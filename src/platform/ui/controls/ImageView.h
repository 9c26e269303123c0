#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace quill {

class Image;

// Shows an image. Holds the very image object it was given (image() returns it, so
// callers can tell by identity which image is shown). Main thread only.
class ImageView : public View {
public:
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(std::shared_ptr<Image> image);
    ~ImageView() override;

    const std::shared_ptr<Image>& image() const;
    void setImage(std::shared_ptr<Image> image);
    ContentMode contentMode() const;
    void setContentMode(ContentMode mode);

    Size sizeThatFits(Size size) const override;

private:
    struct ImageViewImpl;
    std::unique_ptr<ImageViewImpl> i;
};

} // namespace quill
