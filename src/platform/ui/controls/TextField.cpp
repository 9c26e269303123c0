#include "platform/ui/controls/TextField.h"

#include "platform/ui/controls/LineEditor.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QPainter>

namespace quill {
namespace {
constexpr double kHeight = 36;
constexpr double kInsetX = 10;
constexpr double kRadius = 8;
} // namespace

struct TextField::Impl {
    LineEditor* field = nullptr;
    Handler changed;
    Handler returned;
    std::string placeholder;
};

class TextField::Widget : public ViewWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintBackground(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Style::color(Color::separator()), 1));
        p.setBrush(Style::background());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

TextField::TextField() : View(NativeWidget{new Widget}), t(std::make_unique<Impl>())
{
    t->field = new LineEditor(Native::widget(*this),
                              {.edited = [this](const QString&) { userEdited(); },
                               .returned = [this] { returnPressed(); },
                               .focused = [this](bool in) { fieldFocused(in); },
                               .keyFilter = {}});
    t->field->show();
    View::setAccessibilityRole(AccessibilityRole::SearchField);
    layoutSubviews();
}

TextField::TextField(const Rect& frame) : TextField()
{
    setFrame(frame);
}

TextField::~TextField() = default;

std::string TextField::text() const
{
    return t->field->text().toStdString();
}

void TextField::setText(const std::string& text)
{
    QUILL_ASSERT_MAIN_THREAD();
    t->field->setText(QString::fromStdString(text));
}

std::string TextField::placeholder() const
{
    return t->placeholder;
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    t->placeholder = placeholder;
    t->field->setPlaceholderText(QString::fromStdString(placeholder));
    updateFieldName();
}

void TextField::setChangeHandler(Handler handler)
{
    t->changed = std::move(handler);
}

void TextField::setReturnHandler(Handler handler)
{
    t->returned = std::move(handler);
}

void TextField::setAccessibilityLabel(std::string label)
{
    View::setAccessibilityLabel(std::move(label));
    updateFieldName();
}

void TextField::updateFieldName()
{
    t->field->setAccessibleName(QString::fromStdString(accessibilityLabel()));
    Native::accessibleNameChanged(t->field);
}

std::string TextField::accessibilityLabel() const
{
    std::string own = View::accessibilityLabel();
    return own.empty() ? t->placeholder : own;
}

void TextField::firstResponderDidChange(bool first)
{
    if (first)
        t->field->setFocus(Qt::OtherFocusReason);
    else if (t->field->hasFocus())
        t->field->clearFocus();
}

void TextField::fieldFocused(bool in)
{
    if (in && !becomeFirstResponder())
        t->field->clearFocus();
    else if (!in)
        resignFirstResponder();
}

void TextField::userEdited()
{
    if (t->changed)
        t->changed(*this);
}

void TextField::returnPressed()
{
    if (t->returned)
        t->returned(*this);
}

bool TextField::typeText(const std::string& text)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (isHidden() || !becomeFirstResponder())
        return false;
    t->field->typeText(QString::fromStdString(text));
    return true;
}

bool TextField::clearText()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (isHidden() || !becomeFirstResponder())
        return false;
    t->field->sendKey(Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier); // select all
    t->field->sendKey(Qt::Key_Backspace, {});
    return true;
}

bool TextField::pressReturn()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (isHidden())
        return false;
    t->field->sendKey(Qt::Key_Return, QStringLiteral("\r"));
    return true;
}

void TextField::layoutSubviews()
{
    if (!t)
        return;
    const Rect b = bounds();
    t->field->setGeometry(Native::rect(Rect{kInsetX, 2, std::max(0.0, b.width() - 2 * kInsetX),
                                            std::max(0.0, b.height() - 4)}));
}

Size TextField::sizeThatFits(Size size) const
{
    return {size.width, kHeight};
}

} // namespace quill
