#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quill {

class Image;

// Control events a button sends; combinable.
namespace ControlEvent {
enum : unsigned {
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    ValueChanged = 1u << 12,
};
}

// A tappable control with a title and/or an image. A tap (press and release inside) runs
// the action for TouchUpInside; a disabled button draws dimmed and ignores taps (they fall
// through to what lies beneath). Its accessible name is its title unless set otherwise.
// Main thread only.
class Button : public View {
public:
    enum class Type {
        System, // tinted text, no frame: bar buttons, detail buttons
        Filled, // a rounded tinted plate with light text
    };
    using Action = std::function<void(Button& sender)>;

    explicit Button(Type type = Type::System);
    Button(std::string title, Type type = Type::System);
    ~Button() override;

    Type buttonType() const;
    const std::string& title() const;
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const;
    void setImage(std::shared_ptr<Image> image);
    Font font() const;
    void setFont(Font font);
    // The title's colour; nothing: the tint (System) or white (Filled).
    void setTitleColor(std::optional<Color> color);
    std::optional<Color> titleColor() const;

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isHighlighted() const;
    bool isSelected() const;
    void setSelected(bool selected);

    // The action run for the given events (TouchUpInside by default); one per event set.
    void setAction(Action action, unsigned events = ControlEvent::TouchUpInside);
    // Runs the actions registered for any of the events, enabled or not, as a control does.
    void sendActionsForControlEvents(unsigned events);

    Size sizeThatFits(Size size) const override;
    std::string accessibilityLabel() const override;
    bool accessibilityActivate() override;

    // Toolkit use: the widget's press and release.
    void touchDown();
    void touchUp(bool inside);

private:
    struct ButtonImpl;
    std::unique_ptr<ButtonImpl> b;
};

} // namespace quill
