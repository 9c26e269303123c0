/*
 * Draws a button, turns mouse presses into control events and runs the actions registered for
 * them. The widget keeps no button state of its own beyond the shaped title: it reads the Button
 * on each paint and passes presses to touchDown and touchUp. Those keep the highlight and send
 * events through sendActionsForControlEvents, which accessibilityActivate uses as well. Setters
 * that change the look ask for a repaint, and a new title or enabled state is also reported to
 * accessibility.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/controls/Image.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace quill {

struct Button::ButtonImpl {
    Type type = Type::System;
    std::string title;
    std::shared_ptr<Image> image;
    Font font = Font::system(17);
    std::optional<Color> titleColor;
    bool enabled = true;
    bool highlighted = false;
    bool selected = false;
    // Event mask and action, in the order they are run; no two entries have the same mask.
    std::vector<std::pair<unsigned, Action>> actions;
};

namespace {

// A template image in a colour. The last few are kept, shared by all buttons: a list's rows
// show the same detail symbol in the same colour, and tinting costs more than drawing.
// Main thread only.
QImage tinted(const QImage& src, const QColor& tint)
{
    struct Entry {
        qint64 image;
        QRgba64 tint;
        QImage tinted;
    };
    static std::vector<Entry> kept;
    const QRgba64 colour = tint.rgba64();
    // cacheKey() changes when an image's pixels do, so an altered image misses here and is tinted
    // anew.
    for (const Entry& entry : kept)
        if (entry.image == src.cacheKey() && entry.tint == colour)
            return entry.tinted;
    QImage out = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tp(&out);
    // SourceIn keeps the image's alpha and replaces its colour, so the fill takes the symbol's
    // shape.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(out.rect(), tint);
    tp.end();
    if (kept.size() == 8)
        kept.erase(kept.begin());
    kept.push_back({src.cacheKey(), colour, out});
    return out;
}

// Draws an image into a rectangle, aspect-fit; a template image takes the given colour.
void drawImage(QPainter& p, const Image& image, const QRectF& box, const QColor& tint)
{
    const QImage* src = static_cast<const QImage*>(image.nativeImage());
    if (!src || src->isNull() || box.isEmpty())
        return;
    QSizeF s = src->deviceIndependentSize();
    // The smaller ratio wins: a 40 x 20 image in a 24 x 24 box is scaled by 0.6 to 24 x 12 and
    // centred, with 6 points free above and below.
    double scale = std::min(box.width() / s.width(), box.height() / s.height());
    QSizeF fit(s.width() * scale, s.height() * scale);
    QRectF target(box.center().x() - fit.width() / 2, box.center().y() - fit.height() / 2,
                  fit.width(), fit.height());
    if (image.isTemplate()) {
        p.drawImage(target, tinted(*src, tint));
    } else {
        p.drawImage(target, *src);
    }
}

// A button's title shaped once and kept while the title and font stay: the player's bars
// are painted again over every video frame. fitted() ends the title in an ellipsis when it is
// wider than the room it has.
class ShapedTitle {
public:
    const QTextLine* line(const std::string& title, const QFont& font)
    {
        if (!full_ || title != title_ || font != font_) {
            title_ = title;
            font_ = font;
            full_ = shape(Native::string(title), font);
            // The elided form is tied to the old text and font; its width check alone would not
            // notice the change.
            elided_.reset();
        }
        return &line_;
    }
    // Works on the title last given to line(), which must therefore be called first. The ellipsis
    // is worked out again only when the room changes.
    const QTextLine& fitted(double width)
    {
        if (line_.naturalTextWidth() <= width)
            return line_;
        if (!elided_ || width != elidedWidth_) {
            elidedWidth_ = width;
            elided_ = Style::oneLineLayout(QFontMetricsF(font_).elidedText(Native::string(title_), Qt::ElideRight, width),
                                font_);
            elidedLine_ = elided_->lineAt(0);
        }
        return elidedLine_;
    }

private:
    std::unique_ptr<QTextLayout> shape(const QString& text, const QFont& font)
    {
        auto layout = Style::oneLineLayout(text, font);
        line_ = layout->lineAt(0);
        return layout;
    }

    std::string title_;
    QFont font_;
    // A QTextLine is only a handle into its layout, so each layout is kept as long as its line is
    // in use.
    std::unique_ptr<QTextLayout> full_;
    QTextLine line_;
    std::unique_ptr<QTextLayout> elided_;
    QTextLine elidedLine_;
    double elidedWidth_ = -1;
};

class ButtonWidget : public ViewWidget {
public:
    Button* button() const { return dynamic_cast<Button*>(view()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackground(p);
        Button* b = button();
        if (!b)
            return;
        QColor tint = Style::tint();
        QColor text;
        QRectF area = QRectF(rect());
        if (b->buttonType() == Button::Type::Filled) {
            QColor plate = b->isEnabled() ? tint : Style::secondaryLabel();
            if (b->isHighlighted())
                plate = plate.darker(120);
            p.setPen(Qt::NoPen);
            p.setBrush(plate);
            double r = std::min(12.0, height() / 2.0);
            p.drawRoundedRect(area, r, r);
            text = b->titleColor() ? Style::color(*b->titleColor()) : QColor(Qt::white);
        } else {
            text = b->titleColor() ? Style::color(*b->titleColor()) : tint;
            // A disabled button drops even a title colour of its own; a System one is faded
            // further below.
            if (!b->isEnabled())
                text = Style::secondaryLabel();
            if (b->isHighlighted())
                text.setAlphaF(text.alphaF() * 0.35f);
        }
        if (!b->isEnabled() && b->buttonType() == Button::Type::System)
            text.setAlphaF(text.alphaF() * 0.6f);

        QFont font = Style::font(b->font());
        const bool hasTitle = !b->title().empty();
        const QTextLine* line = hasTitle ? title_.line(b->title(), font) : nullptr;
        const double gap = 6;
        double imageSide = b->image() ? std::min(area.height() - 4, 24.0) : 0;
        double titleWidth = line ? line->naturalTextWidth() : 0;
        double total = imageSide + titleWidth + (imageSide > 0 && titleWidth > 0 ? gap : 0);
        // Icon and title are centred as one block: 24 + 6 + 50 makes 80, which starts at 10 in a
        // button 100 wide. A block too wide starts at the left edge, and the title is cut to the
        // room left.
        double x = std::max(area.left(), area.center().x() - total / 2);
        if (b->image()) {
            drawImage(p, *b->image(), QRectF(x, area.center().y() - imageSide / 2, imageSide, imageSide), text);
            x += imageSide + gap;
        }
        if (line) {
            p.setPen(text);
            const QTextLine& shown = title_.fitted(area.right() - x);
            // draw() adds the line's own position to the point given, so that position is taken
            // off first.
            shown.draw(&p, QPointF(x - shown.x(), area.center().y() - shown.height() / 2 - shown.y()));
        }
        paintFocusRing(p);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        if (Button* b = button())
            b->touchDown();
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it, so the place must be checked.
        bool inside = rect().contains(event->position().toPoint());
        if (Button* b = button())
            b->touchUp(inside);
        event->accept();
    }

private:
    ShapedTitle title_;
};

} // namespace

Button::Button(Type type) : View(NativeWidget{new ButtonWidget}), b(std::make_unique<ButtonImpl>())
{
    b->type = type;
    if (type == Type::Filled)
        b->font = Font::semibold(17);
    setAccessibilityRole(AccessibilityRole::Button);
    Native::widget(*this)->setCursor(Qt::PointingHandCursor);
    Native::widget(*this)->setFocusPolicy(Qt::TabFocus); // reached with Tab, pressed with Space or Return
}

Button::Button(std::string title, Type type) : Button(type)
{
    b->title = std::move(title);
}

Button::~Button() = default;

Button::Type Button::buttonType() const
{
    return b->type;
}

const std::string& Button::title() const
{
    return b->title;
}

void Button::setTitle(std::string title)
{
    QUILL_ASSERT_MAIN_THREAD();
    b->title = std::move(title);
    setNeedsDisplay();
    Native::accessibleNameChanged(Native::widget(*this));
}

const std::shared_ptr<Image>& Button::image() const
{
    return b->image;
}

void Button::setImage(std::shared_ptr<Image> image)
{
    b->image = std::move(image);
    setNeedsDisplay();
}

Font Button::font() const
{
    return b->font;
}

void Button::setFont(Font font)
{
    b->font = font;
    setNeedsDisplay();
}

void Button::setTitleColor(std::optional<Color> color)
{
    b->titleColor = color;
    setNeedsDisplay();
}

std::optional<Color> Button::titleColor() const
{
    return b->titleColor;
}

bool Button::isEnabled() const
{
    return b->enabled;
}

void Button::setEnabled(bool enabled)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (b->enabled == enabled)
        return;
    b->enabled = enabled;
    // A press under way is dropped: the release that follows finds no highlight and sends nothing.
    b->highlighted = false;
    QWidget* w = Native::widget(*this);
    w->setEnabled(enabled);
    setNeedsDisplay();
    Native::accessibleStateChanged(w);
}

bool Button::isHighlighted() const
{
    return b->highlighted;
}

bool Button::isSelected() const
{
    return b->selected;
}

void Button::setSelected(bool selected)
{
    b->selected = selected;
    setNeedsDisplay();
}

void Button::setAction(Action action, unsigned events)
{
    // Only an entry with exactly this mask is replaced; one with an overlapping mask stays, and
    // both run for an event they share. An empty action just removes.
    std::erase_if(b->actions, [events](const auto& a) { return a.first == events; });
    if (action)
        b->actions.emplace_back(events, std::move(action));
}

void Button::sendActionsForControlEvents(unsigned events)
{
    QUILL_ASSERT_MAIN_THREAD();
    auto self = weak_from_this().lock(); // an action may drop the last other reference
    // Run from a copy, since an action may call setAction; what it changes counts from the next
    // send.
    auto actions = b->actions;
    for (auto& [mask, action] : actions)
        if (mask & events)
            action(*this);
}

void Button::touchDown()
{
    if (!b->enabled)
        return;
    b->highlighted = true;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Button::touchUp(bool inside)
{
    // The highlight doubles as the mark of an accepted press, so a release without one does
    // nothing.
    if (!b->highlighted)
        return;
    // Cleared before the actions run, so they see the button at rest, and nothing here touches the
    // button after they return.
    b->highlighted = false;
    setNeedsDisplay();
    if (inside && b->enabled)
        sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

Size Button::sizeThatFits(Size) const
{
    QFontMetricsF fm(Style::font(b->font));
    double w = fm.horizontalAdvance(Native::string(b->title));
    // The same 24 and 6 as the painted icon and gap. A Filled button with an icon and a 50-point
    // title asks for 50 + 30 + 40 = 120.
    if (b->image)
        w += 24 + (b->title.empty() ? 0 : 6);
    double pad = b->type == Type::Filled ? 20 : 4;
    return {std::ceil(w + 2 * pad), std::max(44.0, std::ceil(fm.lineSpacing()) + 12)};
}

std::string Button::accessibilityLabel() const
{
    std::string set = View::accessibilityLabel();
    // The title stands in when no label was set, which is why setTitle reports a changed name.
    return set.empty() ? b->title : set;
}

bool Button::accessibilityActivate()
{
    if (!b->enabled)
        return false;
    // Goes straight to the event: no highlight is shown and no TouchDown is sent.
    sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

} // namespace quill
