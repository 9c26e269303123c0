/*
 * Puts an alert on the key window as a dimming sheet with a centred card, and fades it out again.
 * An alert that comes before there is a key window waits in waiting_ until presentWaitingAlerts
 * runs, or goes to the stderr presenter if there are no windows. The sheet is kept in
 * alert.presentation, and later calls cast it back unchecked, so for alerts handled here that
 * field must hold an AlertSheet or null. Buttons and keys both end in
 * dismissWithClickedButtonIndex.
 */
#include "platform/ui/alerts/AlertSheetPresenter.h"

#include "platform/ui/Animator.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewWidget.h"
#include "platform/ui/application/Window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace quill {
namespace {

// Accepting mouse and wheel events stops Qt from passing them on to the widgets beneath, which
// makes the sheet modal within its window. The key handler is defined after AlertSheet because it
// uses that class's members.
class SheetMaskWidget : public ViewWidget {
public:
    SheetMaskWidget() { setFocusPolicy(Qt::StrongFocus); }

protected:
    // Escape is the cancel button; Return the only other button (the usual default).
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

// A hairline drawn in the separator colour between the card's buttons.
class Hairline : public View {
public:
    Hairline()
    {
        setBackgroundColor(Color::separator());
        setUserInteractionEnabled(false);
    }
};

// The whole sheet: mask plus card. Lays the card out for the window's size.
class AlertSheet : public View {
public:
    // Only creates the subviews; layoutSubviews gives them their frames. The caller sets hasCancel
    // and alert afterwards, before the first layout.
    explicit AlertSheet(AlertView& alert) : View(NativeWidget{new SheetMaskWidget})
    {
        setAutoresizingMask(Autoresizing::FlexibleSize);
        setBackgroundColor(Color::black(0.4));
        setAccessibilityRole(AccessibilityRole::Group);

        card = make<View>();
        card->setBackgroundColor(Color::secondarySystemBackground());
        card->setCornerRadius(14);
        card->setAccessibilityRole(AccessibilityRole::Alert);
        card->setAccessibilityLabel(alert.title());
        addSubview(card);

        title = make<Label>();
        title->setText(alert.title());
        title->setFont(Font::semibold(17));
        title->setTextAlignment(TextAlignment::Center);
        title->setNumberOfLines(0);
        card->addSubview(title);

        message = make<Label>();
        message->setText(alert.message());
        message->setFont(Font::system(13));
        message->setTextAlignment(TextAlignment::Center);
        message->setNumberOfLines(0);
        card->addSubview(message);

        const auto& titles = alert.buttonTitles();
        // The alert owns the sheet, which owns the buttons and their actions. A strong reference
        // here would close that circle and keep them all alive.
        std::weak_ptr<AlertView> weakAlert = alert.shared_from_this();
        for (std::size_t i = 0; i < titles.size(); ++i) {
            auto button = make<Button>(titles[i]);
            bool isCancel = int(i) == alert.cancelButtonIndex();
            // The cancel button is the bold one when there are others, as users expect.
            if (isCancel && titles.size() > 1)
                button->setFont(Font::semibold(17));
            int index = int(i);
            button->setAction([weakAlert, index](Button&) {
                if (auto a = weakAlert.lock())
                    a->dismissWithClickedButtonIndex(index, true);
            });
            card->addSubview(button);
            buttons.push_back(button);
        }
        // One line per button covers both layouts: two side-by-side buttons use one line across
        // and one between them, stacked buttons one above each row. With no buttons the single
        // line stays hidden.
        for (std::size_t i = 0; i < std::max<std::size_t>(buttons.size(), 1); ++i) {
            auto line = make<Hairline>();
            card->addSubview(line);
            lines.push_back(line);
        }
    }

    void layoutSubviews() override
    {
        Rect b = bounds();
        // The card is at most 270 wide and leaves 20 on each side of a narrow window: 390 gives
        // 270, 300 gives 260 with 228 for the text.
        double w = std::min(270.0, b.width() - 40);
        double inner = w - 32;
        double y = 20;
        Size t = title->sizeThatFits({inner, 0});
        title->setFrame({16, y, inner, t.height});
        y += t.height + 4;
        Size m = message->sizeThatFits({inner, 0});
        message->setFrame({16, y, inner, message->text().empty() ? 0 : m.height});
        // An empty message takes no height, though the gaps around it stay. With a title 20 high,
        // y goes from 20 to 44, then to 64 without a message or 96 with one 32 high.
        y += (message->text().empty() ? 0 : m.height) + 20;

        const double rowH = 44;
        // Two buttons side by side (cancel on the left); otherwise one per row, cancel last.
        bool sideBySide = buttons.size() == 2;
        // Layout can run again, so it hides every line before showing those it uses.
        for (auto& line : lines)
            line->setHidden(true);
        if (sideBySide) {
            lines[0]->setHidden(false);
            lines[0]->setFrame({0, y, w, 0.5});
            lines[1]->setHidden(false);
            lines[1]->setFrame({w / 2, y, 0.5, rowH});
            buttons[0]->setFrame({0, y, w / 2, rowH});
            buttons[1]->setFrame({w / 2, y, w / 2, rowH});
            y += rowH;
        } else {
            std::vector<std::size_t> order;
            for (std::size_t i = 0; i < buttons.size(); ++i)
                order.push_back(i);
            // The rotation assumes that cancel is button 0: 0, 1, 2 becomes 1, 2, 0. Only the rows
            // move; buttons keeps the alert's own order, so indices still match.
            if (!order.empty() && hasCancel)
                std::rotate(order.begin(), order.begin() + 1, order.end());
            for (std::size_t k = 0; k < order.size(); ++k) {
                lines[k]->setHidden(false);
                lines[k]->setFrame({0, y, w, 0.5});
                buttons[order[k]]->setFrame({0, y, w, rowH});
                y += rowH;
            }
        }
        // By now y is the full card height. In a 390 by 844 window, a card of 270 by 140 is placed
        // at 60, 352.
        card->setFrame({(b.width() - w) / 2, (b.height() - y) / 2, w, y});
    }

    std::shared_ptr<View> card;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> message;
    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<std::shared_ptr<View>> lines;
    // True only when the cancel index is 0, the position that the rotation in layoutSubviews
    // expects.
    bool hasCancel = false;
    std::weak_ptr<AlertView> alert;
};

void SheetMaskWidget::keyPressEvent(QKeyEvent* e)
{
    auto* sheet = dynamic_cast<AlertSheet*>(view());
    // The lock keeps the alert alive while it is being dismissed from this handler.
    auto alert = sheet ? sheet->alert.lock() : nullptr;
    if (!alert) {
        ViewWidget::keyPressEvent(e);
        return;
    }
    int count = int(alert->buttonTitles().size());
    int cancel = alert->cancelButtonIndex();
    int others = count - (cancel >= 0 ? 1 : 0);
    if (e->key() == Qt::Key_Escape && cancel >= 0) {
        alert->dismissWithClickedButtonIndex(cancel, true);
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && count > 0) {
        // With cancel at 0 and one other button, Return presses 1; a lone button that is not
        // cancel is 0. With only cancel, Return presses cancel, and with several others it does
        // nothing. The count test above keeps an alert without buttons from being dismissed with a
        // negative index.
        if (others == 1)
            alert->dismissWithClickedButtonIndex(cancel >= 0 ? 1 : 0, true);
        else if (others == 0)
            alert->dismissWithClickedButtonIndex(cancel, true);
    }
    e->accept(); // keys never reach the screen beneath a modal sheet
}

AlertSheet* sheetOf(const AlertView& alert)
{
    return static_cast<AlertSheet*>(alert.presentation.get());
}

} // namespace

void AlertSheetPresenter::install()
{
    AlertView::setPresenter(&shared());
}

AlertSheetPresenter& AlertSheetPresenter::shared()
{
    static AlertSheetPresenter presenter;
    return presenter;
}

void AlertSheetPresenter::present(AlertView& alert)
{
    QUILL_ASSERT_MAIN_THREAD();
    Application& application = Application::sharedApplication();
    Window* window = application.keyWindow();
    if (!window) {
        if (application.windows().empty()) {
            AlertView::stderrPresenter().present(alert);
            return;
        }
        // Held weakly, so an alert released while waiting is simply not shown.
        waiting_.push_back(alert.shared_from_this()); // the window is being launched
        return;
    }
    auto sheet = make<AlertSheet>(alert);
    // Both fields must be set before layoutSubviews, which reads hasCancel, and before the sheet
    // gets the focus, since its key handler needs alert.
    sheet->hasCancel = alert.cancelButtonIndex() == 0;
    sheet->alert = alert.shared_from_this();
    sheet->setFrame(window->bounds());
    window->addSubview(sheet);
    sheet->layoutSubviews();
    alert.presentation = sheet;
    // Key presses reach the sheet's handler only when its widget has the focus.
    Native::widget(*sheet)->setFocus(Qt::PopupFocusReason);
    Native::accessibleNameChanged(Native::widget(*sheet->card));
    // Fade in: the sheet takes touches at once, only its look eases in.
    std::weak_ptr<AlertSheet> weak = sheet;
    // The same floor of 0.01 is used in the animation, so its first steps do not drop below this
    // starting value.
    sheet->setAlpha(0.01);
    Animator::run(Native::widget(*sheet), Style::kFadeMs, [weak](double t) {
        if (auto s = weak.lock())
            s->setAlpha(std::max(0.01, t));
    });
}

void AlertSheetPresenter::presentWaitingAlerts()
{
    QUILL_ASSERT_MAIN_THREAD();
    if (!Application::sharedApplication().keyWindow())
        return;
    // The loop runs over a local list, so anything added to waiting_ meanwhile cannot disturb it.
    // Alerts that are gone, no longer visible or already have a sheet are skipped.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& weak : waiting)
        if (auto alert = weak.lock(); alert && alert->isVisible() && !alert->presentation)
            present(*alert);
}

void AlertSheetPresenter::dismiss(AlertView& alert, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    // An alert dismissed before it got a window must not appear later, so its entry goes, along
    // with expired ones.
    std::erase_if(waiting_, [&alert](const std::weak_ptr<AlertView>& w) {
        auto shown = w.lock();
        return !shown || shown.get() == &alert;
    });
    auto sheet = std::static_pointer_cast<AlertSheet>(alert.presentation);
    if (!sheet)
        return;
    // Taps go through at once; the sheet only fades.
    sheet->setUserInteractionEnabled(false);
    // The callbacks own the sheet, so the fade finishes even if the alert is released. The
    // unanimated case takes the same path with a duration of 0.
    Animator::run(Native::widget(*sheet), animated ? Style::kFadeMs : 0,
                  [sheet](double t) { sheet->setAlpha(std::max(0.0, 1 - t)); },
                  [sheet] { sheet->removeFromSuperview(); });
}

View* AlertSheetPresenter::sheetFor(const AlertView& alert)
{
    return sheetOf(alert);
}

Button* AlertSheetPresenter::buttonFor(const AlertView& alert, std::size_t index)
{
    AlertSheet* sheet = sheetOf(alert);
    // Covers an alert without a sheet as well as an index past the end. The index is the alert's
    // button index, not the row on the card.
    if (!sheet || index >= sheet->buttons.size())
        return nullptr;
    return sheet->buttons[index].get();
}

} // namespace quill
