#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <string>

namespace quill {

enum class TextAlignment { Left, Center, Right };

// A read-only text. Its accessible name is its text unless set otherwise. Lines that do
// not fit end in an ellipsis. Main thread only.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    ~Label() override;

    const std::string& text() const;
    void setText(std::string text);
    Font font() const;
    // Loads each font and lays the printable ASCII characters out in it once, so that the
    // first labels drawn in these fonts find the font loaded and those characters' shapes
    // and advances known. For a moment when the main thread would otherwise wait. Main
    // thread only.
    static void prepareFonts(std::initializer_list<Font> fonts);
    void setFont(Font font);
    Color textColor() const;
    void setTextColor(Color color);
    TextAlignment textAlignment() const;
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the height allows; 1 by default.
    int numberOfLines() const;
    void setNumberOfLines(int lines);

    Size sizeThatFits(Size size) const override;
    std::string accessibilityLabel() const override;

private:
    struct LabelImpl;
    std::unique_ptr<LabelImpl> l;
    void changed();
};

} // namespace quill
