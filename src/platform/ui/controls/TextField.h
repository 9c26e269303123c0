#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace quill {

// A one-line text entry, 36 points high: a rounded field with a placeholder. The user's
// edits reach the change handler one change at a time, the Return key the return handler;
// setting the text in code calls neither. Its accessible name is the one set, else the
// placeholder. Main thread only.
class TextField : public View {
public:
    using Handler = std::function<void(TextField& field)>;

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    void setChangeHandler(Handler handler);
    void setReturnHandler(Handler handler);
    // The accessible name, given to the field itself as well (it is what takes the focus).
    void setAccessibilityLabel(std::string label);
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return true; }

    // Programmatic input, through the same paths as the keyboard: takes the keyboard if
    // needed, then types the characters one key press each.
    bool typeText(const std::string& text);
    // Selects everything and erases it with the Backspace key.
    bool clearText();
    // The Return key.
    bool pressReturn();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string accessibilityLabel() const override;

protected:
    void firstResponderDidChange(bool first) override;

private:
    struct Impl;
    std::unique_ptr<Impl> t;

    class Widget;
    void userEdited();
    void returnPressed();
    void fieldFocused(bool in);
    void updateFieldName();
};

} // namespace quill
