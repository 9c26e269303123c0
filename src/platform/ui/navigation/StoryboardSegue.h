#pragma once

#include <memory>
#include <string>

namespace quill {

class ViewController;

// One transition by identifier, as handed to ViewController::prepareForSegue before the
// destination's view loads. A plain value; the destination is held strongly.
class StoryboardSegue {
public:
    // Push onto the source's navigation controller (presented modally when it has none),
    // or present modally over the window.
    enum class Kind { Push, Modal };

    StoryboardSegue(std::string identifier, ViewController* source,
                    std::shared_ptr<ViewController> destination, Kind kind = Kind::Push)
        : identifier_(std::move(identifier)), source_(source),
          destination_(std::move(destination)), kind_(kind)
    {
    }

    const std::string& identifier() const { return identifier_; }
    ViewController* sourceViewController() const { return source_; }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }
    Kind kind() const { return kind_; }

private:
    std::string identifier_;
    ViewController* source_;
    std::shared_ptr<ViewController> destination_;
    Kind kind_;
};

} // namespace quill
