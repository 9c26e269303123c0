#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace quill {

class Button;
class SearchBarDelegate;
class SearchDisplayController;

// A search field with an optional Cancel button, 44 points high. The user's edits reach
// the delegate (not owned) one change at a time; setting the text in code does not.
// Taking the keyboard (a tap into the field, or becomeFirstResponder) begins editing.
// Main thread only.
class SearchBar : public View {
public:
    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    SearchBarDelegate* delegate() const;
    void setDelegate(SearchBarDelegate* delegate);
    bool showsCancelButton() const;
    void setShowsCancelButton(bool shows, bool animated = false);
    // The bar has the keyboard.
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Programmatic input, through the same paths as the keyboard and the pointer.
    // Takes the keyboard if needed, then types the characters one key press each.
    bool typeText(const std::string& text);
    // The Backspace key.
    bool deleteBackward();
    // The keyboard's search key.
    bool pressSearch();
    // The Cancel button; false when it is not shown.
    bool pressCancel();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string accessibilityLabel() const override;

protected:
    void firstResponderDidChange(bool first) override;

private:
    friend class SearchDisplayController;
    struct Impl;
    std::unique_ptr<Impl> s;

    class Widget;
    void init();
    SearchDisplayController* displayController() const;
    void setDisplayController(SearchDisplayController* controller);
    void userEdited(const std::string& text);
    void returnPressed();
    void cancelPressed();
    void fieldFocused(bool in);
};

} // namespace quill
