/*
 * Draws text in one or several lines, centred vertically and shortened with an ellipsis where it
 * does not fit. The label keeps the text and its look; its widget reads them back through the view
 * at each paint and wraps the text for the current width. Setters store a value and ask for a
 * repaint, so nothing laid out is kept between paints.
 */
#include "platform/ui/Label.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quill {

struct Label::LabelImpl {
    std::string text;
    // The same text as above, converted once in setText() for measuring; the two must change
    // together.
    QString qtext;
    Font font = Font::system(17);
    Color color = Color::label();
    TextAlignment alignment = TextAlignment::Left;
    // The most lines to draw; 0 means as many as the height allows.
    int lines = 1;
};

namespace {

Qt::Alignment qtAlignment(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Left: return Qt::AlignLeft;
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Lays text out in lines of the given width; the last line that fits ends in an ellipsis
// when text remains. Returns the lines' texts and the total height.
std::vector<QString> wrap(const QString& text, const QFont& font, double width, int maxLines,
                          double maxHeight)
{
    std::vector<QString> out;
    QFontMetricsF fm(font);
    if (maxLines == 1 || width <= 0) {
        out.push_back(fm.elidedText(text, Qt::ElideRight, std::max(0.0, width)));
        return out;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Without a line limit the height decides: 50 high with a line spacing of 20 gives 2 lines. At
    // least one line is kept even in a label too low for it.
    int limit = maxLines > 0 ? maxLines : std::max(1, int(std::floor(maxHeight / fm.lineSpacing())));
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (int(out.size()) + 1 == limit) {
            // The last permitted line takes the whole remaining text, so the ellipsis appears only
            // when that text is wider than the line.
            out.push_back(fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space at the break, which would otherwise shift centred or
        // right-aligned lines.
        out.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

class LabelWidget : public ViewWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The background comes before the early return, so an empty label still shows its colour.
        paintBackground(p);
        const auto* label = dynamic_cast<const Label*>(view());
        if (!label || label->text().empty())
            return;
        QFont font = Style::font(label->font());
        p.setFont(font);
        p.setPen(Style::color(label->textColor()));
        QFontMetricsF fm(font);
        auto lines = wrap(Native::string(label->text()), font, width(), label->numberOfLines(), height());
        double total = fm.lineSpacing() * double(lines.size());
        // Two lines of 20 in a height of 100 start at 30; text taller than the label starts at 0
        // so that its beginning stays visible.
        double y = std::max(0.0, (height() - total) / 2); // vertically centred, as labels are
        for (const QString& line : lines) {
            QRectF r(0, y, width(), fm.lineSpacing());
            p.drawText(r, int(qtAlignment(label->textAlignment()) | Qt::AlignVCenter), line);
            y += fm.lineSpacing();
        }
    }
};

} // namespace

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
    if (text == l->text)
        return;
    l->text = std::move(text);
    l->qtext = Native::string(l->text);
    changed();
    // The text serves as the accessible name unless one was set, so assistive tools must hear of
    // the change.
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
    l->lines = std::max(0, lines);
    changed();
}

void Label::changed()
{
    setNeedsDisplay();
}

// One line reports its natural width, even beyond the width offered. Otherwise the text is wrapped
// in a practically unlimited height and cut to the line limit: three lines of 20 with a limit of 2
// give 40. Rounding up keeps fractions of a pixel from clipping the text.
Size Label::sizeThatFits(Size size) const
{
    QFont font = Style::font(l->font);
    QFontMetricsF fm(font);
    if (l->lines == 1 || size.width <= 0)
        return {std::ceil(fm.horizontalAdvance(l->qtext)), std::ceil(fm.lineSpacing())};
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
