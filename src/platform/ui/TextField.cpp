/*
 * Builds a one-line search field from two widgets: an outer one that paints the rounded box, and a
 * line edit inside it that holds the text. Edits and Return travel from the line edit's signals to
 * the stored handlers. Keyboard focus and first responder status drive each other: focus events
 * end in fieldFocused(), and firstResponderDidChange() moves the focus. typeText(), clearText()
 * and pressReturn() send key events to the line edit, so they take the same path as a real
 * keyboard.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace quill {
namespace {
constexpr double kHeight = 36;
constexpr double kInsetX = 10;
constexpr double kRadius = 8;
} // namespace

struct TextField::Impl {
    // Not owned here: it is a child of the view's widget, which deletes it.
    Field* field = nullptr;
    Handler changed;
    Handler returned;
    std::string placeholder;
};

// The editor: a frameless line edit over the view's drawn rounded field.
class TextField::Field : public QLineEdit {
public:
    Field(TextField& owner, QWidget* parent) : QLineEdit(parent), owner_(owner)
    {
        setFrame(false);
        setClearButtonEnabled(true);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        // A transparent base lets the rounded box painted by the parent widget show through.
        QPalette pal = palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        setPalette(pal);
        setFont(Style::font(17));
        // Qt does not emit textEdited for setText(), so text set by the program does not run the
        // change handler.
        QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString&) { owner_.userEdited(); });
        QObject::connect(this, &QLineEdit::returnPressed, this, [this] { owner_.returnPressed(); });
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        owner_.fieldFocused(true);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // When the window is deactivated or a popup such as the context menu opens, the focus is
        // only lent out, so the field stays first responder.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
            owner_.fieldFocused(false);
    }

private:
    TextField& owner_;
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
        // Half a unit in on each side, because a pen of width 1 is centred on its path: in a 200
        // by 36 widget the path runs from 0.5 to 199.5 and the stroke stays inside.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

TextField::TextField() : View(NativeWidget{new Widget}), t(std::make_unique<Impl>())
{
    t->field = new Field(*this, Native::widget(*this));
    t->field->show();
    View::setAccessibilityRole(AccessibilityRole::SearchField);
    layoutSubviews();
}

TextField::TextField(const Rect& frame) : TextField()
{
    // By now the line edit exists, so the layout that follows the size change can place it.
    setFrame(frame);
}

// Defined here, where Impl is complete, as std::unique_ptr needs to delete it.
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
    // Stored before updateFieldName(), which may read it back through accessibilityLabel().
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
    // The line edit is a widget of its own, so it gets the name too; accessibilityLabel() falls
    // back to the placeholder when no label is set.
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
    // If first responder status is refused, the focus is given up again, so the line edit does not
    // keep a focus the responder side did not grant.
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

void TextField::sendKey(int key, const std::string& text, int modifiers)
{
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QKeyEvent press(QEvent::KeyPress, key, mods, QString::fromStdString(text));
    // sendEvent() delivers before it returns and takes no ownership, so the events can live on the
    // stack; handlers have run by the time sendKey() ends.
    QCoreApplication::sendEvent(t->field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString::fromStdString(text));
    QCoreApplication::sendEvent(t->field, &release);
}

bool TextField::typeText(const std::string& text)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (isHidden() || !becomeFirstResponder())
        return false;
    const QString chars = QString::fromStdString(text);
    // For "a" followed by an emoji, chars holds 3 units: the first pass sends 1, the second sends
    // 2 and moves i past both. Empty text sends nothing, yet still takes first responder status
    // and returns true.
    for (qsizetype i = 0; i < chars.size(); ++i) {
        // One key press per character; a surrogate pair is one character.
        const qsizetype n = chars.at(i).isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
        const QString one = chars.mid(i, n);
        i += n - 1;
        const int key = one == QStringLiteral(" ") ? int(Qt::Key_Space) : int(Qt::Key_unknown);
        sendKey(key, one.toStdString());
    }
    return true;
}

bool TextField::clearText()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (isHidden() || !becomeFirstResponder())
        return false;
    sendKey(Qt::Key_A, "a", int(Qt::ControlModifier)); // select all
    // Deleting the selection by key counts as an edit, so the change handler hears of it, as it
    // would not with setText().
    sendKey(Qt::Key_Backspace, {});
    return true;
}

bool TextField::pressReturn()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (isHidden())
        return false;
    // Sent straight to the line edit, so unlike typeText() this does not ask for first responder
    // status.
    sendKey(Qt::Key_Return, "\r");
    return true;
}

void TextField::layoutSubviews()
{
    if (!t)
        return;
    const Rect b = bounds();
    // A 200 by 36 view gives the line edit 180 by 32 at (10, 2). The clamps matter at size zero,
    // as during construction, where the width would be -20.
    t->field->setGeometry(Native::rect(Rect{kInsetX, 2, std::max(0.0, b.width() - 2 * kInsetX),
                                            std::max(0.0, b.height() - 4)}));
}

Size TextField::sizeThatFits(Size size) const
{
    return {size.width, kHeight};
}

} // namespace quill
