/*
 * Keeps a label's text and look and paints them through a native widget that holds on to its
 * shaped lines. The setters store a value and call changed(), which drops those lines and asks for
 * a repaint; the next paint lays the text out again, and later paints reuse the result. Measuring
 * in sizeThatFits() takes a separate path: it uses font metrics on the stored Qt copy of the text
 * and never touches the laid-out lines.
 */
#include "platform/ui/controls/Label.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace quill {

struct Label::LabelImpl {
    std::string text;
    // The same text converted for Qt, so that sizeThatFits() need not convert it at each call.
    // setText() writes both together to keep them equal.
    QString qtext;
    Font font = Font::system(17);
    Color color = Color::label();
    TextAlignment alignment = TextAlignment::Left;
    int lines = 1;
};

namespace {

// The label's text laid out for drawing: each line shaped once, kept until the text, font,
// line count or widget size changes, so that a paint only draws glyphs. A line that does not
// fit (the only line of a one-line label, the last line that fits otherwise) ends in an
// ellipsis when text remains.
class LaidOutText {
public:
    void invalidate() { lines_.clear(), valid_ = false; }

    void draw(QPainter& p, const Label& label, const QFont& font, QSizeF size)
    {
        // Size and font are compared here, so a resize needs no notice. A change of text or line
        // count is not noticed here and must come through invalidate().
        if (!valid_ || size != size_ || font != font_)
            layOut(label, font, size);
        const QFontMetricsF fm(font);
        const double spacing = fm.lineSpacing();
        const double total = spacing * double(lines_.size());
        // Two lines of 20 in a height of 44 start at 2. When the lines are taller than the widget,
        // the first stays at the top and the overflow falls off the bottom.
        double y = std::max(0.0, (size.height() - total) / 2); // vertically centred, as labels are
        for (const Line& line : lines_) {
            const QTextLine shaped = line.layout->lineAt(line.index);
            const double free = size.width() - shaped.naturalTextWidth();
            double x = 0;
            if (label.textAlignment() == TextAlignment::Center)
                x = free / 2;
            else if (label.textAlignment() == TextAlignment::Right)
                x = free;
            // Drawing a QTextLine adds its own position within its layout, so that is subtracted
            // to place the line by x and y alone. The middle term centres a line whose height
            // differs from the common spacing.
            shaped.draw(&p, QPointF(x - shaped.x(), y + (spacing - shaped.height()) / 2 - shaped.y()));
            y += spacing;
        }
    }

private:
    struct Line {
        // Shared because all lines of one wrapped text point into a single layout, which must live
        // as long as any of them is drawn. An elided last line has a layout of its own.
        std::shared_ptr<QTextLayout> layout;
        int index;
    };

    void layOut(const Label& label, const QFont& font, QSizeF size)
    {
        lines_.clear();
        size_ = size;
        font_ = font;
        valid_ = true;
        const QString text = Native::string(label.text());
        const double width = size.width();
        const QFontMetricsF fm(font);
        const int maxLines = label.numberOfLines();
        // Without a positive width there is nothing to wrap against, so such a label takes the
        // one-line path whatever its line count.
        if (maxLines == 1 || width <= 0) {
            auto layout = Style::oneLineLayout(text, font);
            if (layout->lineAt(0).naturalTextWidth() > width)
                layout = Style::oneLineLayout(fm.elidedText(text, Qt::ElideRight, std::max(0.0, width)), font);
            lines_.push_back({std::move(layout), 0});
            return;
        }
        auto layout = std::make_shared<QTextLayout>(text, font);
        layout->setCacheEnabled(true); // keeps the glyphs for every drawing (Style::oneLineLayout)
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        // With no set maximum the height decides: 50 at a spacing of 20 gives 2 lines. A height
        // below one line still gives 1, so the text does not vanish.
        const int limit = maxLines > 0 ? maxLines : std::max(1, int(std::floor(size.height() / fm.lineSpacing())));
        int elideFrom = -1;
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // The last permitted line is kept as it is only if it reaches the end of the text.
            // Otherwise just its start is noted: with 30 characters and a last line covering 12 to
            // 21, everything from 12 on is elided into one line below, after the layout is closed.
            if (line.lineNumber() + 1 == limit) {
                if (line.textStart() + line.textLength() < text.size())
                    elideFrom = line.textStart();
                else
                    lines_.push_back({layout, line.lineNumber()});
                break;
            }
            lines_.push_back({layout, line.lineNumber()});
        }
        layout->endLayout();
        if (elideFrom >= 0)
            lines_.push_back({Style::oneLineLayout(fm.elidedText(text.mid(elideFrom), Qt::ElideRight, width), font), 0});
    }

    std::vector<Line> lines_;
    QSizeF size_;
    QFont font_;
    bool valid_ = false;
};

class LabelWidget : public ViewWidget {
public:
    void textChanged() { text_.invalidate(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintBackground(p);
        const auto* label = dynamic_cast<const Label*>(view());
        // The background is already painted by now, so an empty label still shows it.
        if (!label || label->text().empty())
            return;
        QFont font = Style::font(label->font());
        p.setFont(font);
        p.setPen(Style::color(label->textColor()));
        text_.draw(p, *label, font, QSizeF(size()));
    }

private:
    LaidOutText text_;
};

} // namespace

void Label::prepareFonts(std::initializer_list<Font> fonts)
{
    QUILL_ASSERT_MAIN_THREAD();
    QString sample;
    // Space to tilde, 95 characters. The layouts made from them are discarded at once.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        sample += QChar(c);
    for (const Font& font : fonts)
        Style::oneLineLayout(sample, Style::font(font));
}

Label::Label() : View(NativeWidget{new LabelWidget}), l(std::make_unique<LabelImpl>())
{
    setAccessibilityRole(AccessibilityRole::StaticText);
    setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : Label()
{
    setFrame(frame);
}

Label::~Label() = default;

const std::string& Label::text() const
{
    return l->text;
}

void Label::setText(std::string text)
{
    QUILL_ASSERT_MAIN_THREAD();
    // Setting the same text again neither drops the layout nor announces a new name to assistive
    // tools.
    if (text == l->text)
        return;
    l->text = std::move(text);
    l->qtext = Native::string(l->text);
    changed();
    // Announced only after the text is stored, because accessibilityLabel() falls back to it and a
    // listener may read the name straight away.
    Native::accessibleNameChanged(Native::widget(*this));
}

Font Label::font() const
{
    return l->font;
}

void Label::setFont(Font font)
{
    l->font = font;
    changed();
}

Color Label::textColor() const
{
    return l->color;
}

void Label::setTextColor(Color color)
{
    l->color = color;
    changed();
}

TextAlignment Label::textAlignment() const
{
    return l->alignment;
}

void Label::setTextAlignment(TextAlignment alignment)
{
    l->alignment = alignment;
    changed();
}

int Label::numberOfLines() const
{
    return l->lines;
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which means as many lines as the height allows.
    l->lines = std::max(0, lines);
    changed();
}

void Label::changed()
{
    if (auto* widget = static_cast<LabelWidget*>(Native::widget(*this)))
        widget->textChanged();
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const
{
    QFont font = Style::font(l->font);
    QFontMetricsF fm(font);
    // The unwrapped width is returned even when it exceeds size.width; limiting it is left to the
    // caller. Rounding up matters: text 80.2 wide in a label of 80 would be elided.
    if (l->lines == 1 || size.width <= 0)
        return {std::ceil(fm.horizontalAdvance(l->qtext)), std::ceil(fm.lineSpacing())};
    // The rectangle is made so tall that only the width limits the text. The line count then caps
    // the result: three wrapped lines at a spacing of 20 measure 60, and a label of two lines
    // reports 40.
    QRectF r = fm.boundingRect(QRectF(0, 0, size.width, 1e6), Qt::TextWordWrap, l->qtext);
    double height = r.height();
    if (l->lines > 0)
        height = std::min(height, fm.lineSpacing() * l->lines);
    return {std::ceil(std::min(r.width(), size.width)), std::ceil(height)};
}

std::string Label::accessibilityLabel() const
{
    std::string set = View::accessibilityLabel();
    return set.empty() ? l->text : set;
}

} // namespace quill
