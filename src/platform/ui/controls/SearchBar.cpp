/*
 * Joins a line editor, a Cancel button and a painted field into a search bar that reports to a
 * delegate and a display controller. Typing, Return, Escape and focus changes arrive through the
 * editor's handlers, and the methods that act in the user's place send keys to that editor or
 * touches to the button, so both share one path. Focus runs both ways: becoming first responder
 * focuses the editor, and focusing the editor makes the bar first responder. The checks of
 * isFirstResponder() end that circle.
 */
#include "platform/ui/controls/SearchBar.h"

#include "platform/foundation/threads/WeakLink.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/LineEditor.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/controls/SearchBarDelegate.h"
#include "platform/ui/controls/SearchDisplayController.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quill {
namespace {
constexpr double kHeight = 44;
constexpr double kFieldInsetX = 8;
constexpr double kFieldInsetY = 7;
constexpr double kIconWidth = 28;
constexpr double kCancelWidth = 72;
} // namespace

struct SearchBar::Impl {
    // Owned by the bar's native widget, its Qt parent, and so never deleted here.
    LineEditor* field = nullptr;
    std::shared_ptr<Button> cancel;
    WeakLink<SearchBarDelegate> delegate;
    // A plain pointer that is called whenever it is not null, so it must be reset through
    // setDisplayController() before the controller goes away.
    SearchDisplayController* display = nullptr;
    bool showsCancel = false;
    std::string placeholder;
    // Set by layoutSubviews() and read when painting, which keeps the drawn field and the editor
    // over it aligned.
    Rect fieldRect;
};

// Draws the bar and the rounded field with its magnifier.
class SearchBar::Widget : public ViewWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* bar = dynamic_cast<SearchBar*>(view());
        QPainter p(this);
        // A background set on the view replaces the standard bar colour.
        if (bar && bar->backgroundColor())
            paintBackground(p);
        else
            p.fillRect(rect(), Style::bar(false));
        if (!bar)
            return;
        const QRectF field = Native::rectF(bar->s->fieldRect);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Style::background());
        p.drawRoundedRect(field, 10, 10);
        // Magnifier: a ring and a handle.
        const QColor icon = Style::color(Color::secondaryLabel());
        p.setPen(QPen(icon, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The ring's centre is 14 from the field's left edge and the handle ends at 22, inside the
        // 28 that layoutSubviews() keeps free of text.
        const QPointF c(field.left() + 14, field.center().y() - 1);
        p.drawEllipse(c, 5.5, 5.5);
        p.drawLine(c + QPointF(4, 4), c + QPointF(8, 8));
    }
};

SearchBar::SearchBar() : View(NativeWidget{new Widget}), s(std::make_unique<Impl>())
{
    init();
}

SearchBar::SearchBar(const Rect& frame) : SearchBar()
{
    setFrame(frame);
}

void SearchBar::init()
{
    s->field = new LineEditor(Native::widget(*this),
                              {.edited = [this](const QString& text) { userEdited(text.toStdString()); },
                               .returned = [this] { returnPressed(); },
                               .focused = [this](bool in) { fieldFocused(in); },
                               .keyFilter = [this](QKeyEvent& event) {
                                   // Escape acts as Cancel only while the button shows. Otherwise
                                   // the editor handles the key as usual.
                                   if (event.key() != Qt::Key_Escape || !showsCancelButton())
                                       return false;
                                   cancelPressed();
                                   return true;
                               }});
    s->field->setAccessibleName(QStringLiteral("Search"));
    s->field->show();
    s->cancel = make<Button>("Cancel");
    // Matches the initial showsCancel of false. setShowsCancelButton() returns early when nothing
    // changes, so it would not hide the button itself.
    s->cancel->setHidden(true);
    s->cancel->setAction([this](Button&) { cancelPressed(); });
    addSubview(s->cancel);
    layoutSubviews();
}

SearchBar::~SearchBar() = default;

SearchDisplayController* SearchBar::displayController() const { return s->display; }
void SearchBar::setDisplayController(SearchDisplayController* controller) { s->display = controller; }

std::string SearchBar::text() const
{
    return s->field->text().toStdString();
}

void SearchBar::setText(const std::string& text)
{
    QUILL_ASSERT_MAIN_THREAD();
    // Text set in code is not reported: the editor passes on only the user's edits, so neither the
    // delegate nor the controller hears of it.
    s->field->setText(QString::fromStdString(text));
}

std::string SearchBar::placeholder() const
{
    return s->placeholder;
}

void SearchBar::setPlaceholder(const std::string& placeholder)
{
    s->placeholder = placeholder;
    s->field->setPlaceholderText(QString::fromStdString(placeholder));
    // An empty placeholder brings the default name back, so the editor is never left nameless.
    s->field->setAccessibleName(QString::fromStdString(placeholder.empty() ? "Search" : placeholder));
}

SearchBarDelegate* SearchBar::delegate() const { return s->delegate.get(); }
void SearchBar::setDelegate(SearchBarDelegate* delegate) { s->delegate.reset(delegate); }
bool SearchBar::showsCancelButton() const { return s->showsCancel; }

void SearchBar::setShowsCancelButton(bool shows, bool)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (s->showsCancel == shows)
        return;
    s->showsCancel = shows;
    s->cancel->setHidden(!shows);
    // The field gives up or regains the button's width.
    layoutSubviews();
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder()
{
    QUILL_ASSERT_MAIN_THREAD();
    // A repeated call, such as one caused by the editor's focus event while the bar is already
    // first responder, succeeds without asking or telling the delegate again.
    if (isFirstResponder())
        return true;
    // Asked before anything changes, so a refusal leaves nothing to undo. After consent the bar
    // becomes first responder, then the controller hears of it, and the delegate last.
    if (s->delegate && !s->delegate->searchBarShouldBeginEditing(*this))
        return false;
    if (!View::becomeFirstResponder())
        return false;
    if (s->display)
        s->display->searchBarDidBeginEditing();
    if (s->delegate)
        s->delegate->searchBarTextDidBeginEditing(*this);
    return true;
}

// Never refuses: it returns true even when the bar was not first responder, but the delegate is
// told only when editing really ended.
bool SearchBar::resignFirstResponder()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!isFirstResponder())
        return true;
    View::resignFirstResponder();
    if (s->delegate)
        s->delegate->searchBarTextDidEndEditing(*this);
    return true;
}

void SearchBar::firstResponderDidChange(bool first)
{
    if (first)
        s->field->setFocus(Qt::OtherFocusReason);
    else if (s->field->hasFocus())
        s->field->clearFocus();
}

void SearchBar::fieldFocused(bool in)
{
    // A click focuses the editor before the delegate is asked, so a refusal has to give the focus
    // back. The focus loss that follows finds the bar not first responder and reports nothing.
    if (in && !becomeFirstResponder())
        s->field->clearFocus();
    else if (!in)
        resignFirstResponder();
}

void SearchBar::userEdited(const std::string& text)
{
    // The delegate hears of an edit before the controller does; either may be absent.
    if (s->delegate)
        s->delegate->textDidChange(*this, text);
    if (s->display)
        s->display->searchBarTextDidChange(text);
}

void SearchBar::returnPressed()
{
    if (s->delegate)
        s->delegate->searchBarSearchButtonClicked(*this);
}

void SearchBar::cancelPressed()
{
    if (s->delegate)
        s->delegate->searchBarCancelButtonClicked(*this);
    if (s->display)
        s->display->searchBarCancelButtonClicked();
}

bool SearchBar::typeText(const std::string& text)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!becomeFirstResponder())
        return false;
    // Each character is a key press of its own, so typing "ab" into an empty field reports "a" and
    // then "ab".
    s->field->typeText(QString::fromStdString(text));
    return true;
}

bool SearchBar::deleteBackward()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!becomeFirstResponder())
        return false;
    // Tells whether the editor accepted the key, not whether a character was removed.
    return s->field->sendKey(Qt::Key_Backspace, {});
}

bool SearchBar::pressSearch()
{
    QUILL_ASSERT_MAIN_THREAD();
    // Being hidden is the only obstacle. Unlike typeText(), this does not make the bar first
    // responder first.
    if (isHidden())
        return false;
    s->field->sendKey(Qt::Key_Return, QStringLiteral("\r")); // the field reports Return and passes it on (not accepted)
    return true;
}

bool SearchBar::pressCancel()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!s->showsCancel || isHidden())
        return false;
    // Goes through the button's touch handling, so the action set in init() runs as it does for a
    // tap.
    s->cancel->touchDown();
    s->cancel->touchUp(true);
    return true;
}

void SearchBar::layoutSubviews()
{
    // Past this check the editor and the button are used without further tests, so init() creates
    // both before it adds the button or lays out.
    if (!s)
        return;
    const Rect b = bounds();
    const double cancel = s->showsCancel ? kCancelWidth : 0;
    // A bar 320 wide with Cancel showing leaves 320 - 16 - 72 = 232 for the field. The editor
    // inside it starts at 36 and is 232 - 28 - 4 = 200 wide. Narrow bars end at 0 rather than at a
    // negative width.
    s->fieldRect = Rect{kFieldInsetX, kFieldInsetY, std::max(0.0, b.width() - 2 * kFieldInsetX - cancel),
                        std::max(0.0, b.height() - 2 * kFieldInsetY)};
    Rect text = s->fieldRect;
    text.origin.x += kIconWidth;
    text.size.width = std::max(0.0, text.size.width - kIconWidth - 4);
    s->field->setGeometry(Native::rect(text));
    s->cancel->setFrame({b.width() - cancel, 0, cancel, b.height()});
}

Size SearchBar::sizeThatFits(Size size) const
{
    // Takes whatever width is offered; only the height is fixed.
    return {size.width, kHeight};
}

std::string SearchBar::accessibilityLabel() const
{
    // A label set on the view comes first, then the placeholder, then the plain default.
    std::string own = View::accessibilityLabel();
    if (!own.empty())
        return own;
    return s->placeholder.empty() ? "Search" : s->placeholder;
}

} // namespace quill
