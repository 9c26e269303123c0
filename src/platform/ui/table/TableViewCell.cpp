/*
 * Builds a table row's cell: a native widget that paints background, selection, separator and
 * accessory marks, with a content view on top for the labels and image, and real buttons for the
 * row's actions. Setters record state in one shared Impl, then ask for a layout, a repaint or
 * both; layoutSubviews and the widget's paintEvent read that state back. Labels, image view and
 * buttons are made on first use, so code that touches them checks for null or relies on a shown
 * flag. Button presses go to the table the cell is currently attached to, and do nothing when
 * there is none.
 */
#include "platform/ui/table/TableViewCell.h"

#include "platform/ui/Animator.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Native.h"
#include "platform/ui/Style.h"
#include "platform/ui/table/TableAccessibility.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/ViewWidget.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quill {
namespace {
constexpr double kMargin = 15;           // leading and trailing padding of the content
constexpr double kEditControlWidth = 38; // the round delete control in editing mode
// Also the room reserved for a checkmark; the mark itself is painted by Widget, not laid out as a
// view.
constexpr double kChevronWidth = 30;
constexpr double kDetailButtonWidth = 44;
constexpr double kConfirmationPadding = 15;

QColor deleteRed()
{
    return QColor(255, 59, 48);
}

// Collects the visible labels below a view with their position in the cell.
void collectLabels(const View& view, const View& cell, std::vector<std::pair<Point, const Label*>>& out)
{
    // A hidden or fully transparent view drops its whole subtree. Positions are converted to the
    // cell's coordinates so that labels from different containers can be compared when they are
    // sorted.
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden() || sub->alpha() <= 0)
            continue;
        if (const auto* label = dynamic_cast<const Label*>(sub.get())) {
            if (!label->text().empty())
                out.push_back({sub->convertPoint({0, 0}, &cell), label});
        }
        collectLabels(*sub, cell, out);
    }
}
} // namespace

struct TableViewCell::Impl {
    TableViewCellStyle style;
    std::string reuseIdentifier;
    std::shared_ptr<View> contentView;
    std::shared_ptr<Label> textLabel;
    std::shared_ptr<Label> detailTextLabel;
    std::shared_ptr<ImageView> imageView;
    TableViewCellAccessoryType accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    bool selected = false;
    bool highlighted = false;
    bool editing = false;
    // While this is true deleteControl is not null, because setDeleteControlShown makes the button
    // before returning; layoutSubviews and clickDeleteControl rely on it. confirmationShown and
    // confirmation are paired the same way.
    bool deleteControlShown = false;
    bool confirmationShown = false;
    bool separatorShown = true;
    double selectionAlpha = 0; // drawn strength of the selected / highlighted state
    // Number of the latest selection change. A running fade compares it with the number it started
    // with and stops drawing once they differ.
    unsigned selectionFade = 0;
    // Not owned; set through setTableView. Null means that button presses and accessibility
    // activation have no effect.
    TableView* table = nullptr;
    // The three buttons are null until control() makes them. They are Qt children of the cell's
    // native widget, which deletes them.
    ControlButton* deleteControl = nullptr;
    ControlButton* confirmation = nullptr;
    ControlButton* detailButton = nullptr;
};

// The cell's own small controls: the round delete control, the delete confirmation and the
// detail button. Real buttons, so pointer, keyboard and assistive technologies reach them.
class TableViewCell::ControlButton : public QAbstractButton {
public:
    enum class Kind { DeleteControl, Confirmation, Detail };

    ControlButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind)
    {
        // Clicking the button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        // Explicitly hidden, so that it does not appear along with its parent; the code that asked
        // for it calls setVisible.
        hide();
    }

    Kind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        switch (kind_) {
        case Kind::DeleteControl: {
            // The circle keeps its size and is centred whatever the button's height. The white bar
            // is 22 - 10 = 12 wide, inset 5 on both sides, and starts 1.25 above the centre, half
            // its 2.5 thickness.
            const double d = 22;
            QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
            p.setPen(Qt::NoPen);
            p.setBrush(isDown() ? deleteRed().darker(120) : deleteRed());
            p.drawEllipse(circle);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(circle.left() + 5, circle.center().y() - 1.25, d - 10, 2.5), 1, 1);
            break;
        }
        case Kind::Confirmation:
            p.fillRect(r, isDown() ? deleteRed().darker(120) : deleteRed());
            p.setPen(Qt::white);
            p.setFont(Style::font(15));
            p.drawText(r, Qt::AlignCenter, text());
            break;
        case Kind::Detail: {
            const double d = 22;
            QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
            QColor tint = Style::tint();
            if (isDown())
                tint.setAlphaF(0.5f);
            p.setPen(QPen(tint, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle);
            p.setPen(tint);
            p.setFont(Style::font(15, QFont::DemiBold));
            p.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));
            break;
        }
        }
    }

private:
    Kind kind_;
};

// Draws the cell's background, its selected state, its separator and its accessory marks.
class TableViewCell::Widget : public ViewWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        // The cast gives null when the widget has no view or the view is not a cell; nothing is
        // painted then.
        auto* cell = dynamic_cast<TableViewCell*>(view());
        if (!cell)
            return;
        QPainter p(this);
        const QRectF r = rect();
        QColor background = cell->backgroundColor() ? Style::color(*cell->backgroundColor())
                                                    : Style::background();
        if (background.alpha() > 0)
            p.fillRect(r, background);
        const Impl& c = *cell->c;
        // A translucent layer over the background, painted before the separator and the marks so
        // that they stay on top. The fade scales the full strength: halfway through, Blue is drawn
        // at 0.3 * 0.5 = 0.15 and the other visible styles at 0.06.
        if (c.selectionAlpha > 0 && c.selectionStyle != TableViewCellSelectionStyle::None) {
            QColor selection = c.selectionStyle == TableViewCellSelectionStyle::Blue
                ? Style::tint() : Style::label();
            selection.setAlphaF(float((c.selectionStyle == TableViewCellSelectionStyle::Blue ? 0.3 : 0.12)
                                      * c.selectionAlpha));
            p.fillRect(r, selection);
        }
        // One point high along the bottom edge, inset on the leading side only: in a cell 320 wide
        // it runs from 15 to 320.
        if (c.separatorShown)
            p.fillRect(QRectF(kMargin, r.height() - 1, r.width() - kMargin, 1), Style::separator());
        paintAccessory(p, *cell);
    }

private:
    void paintAccessory(QPainter& p, const TableViewCell& cell)
    {
        const auto type = cell.c->accessoryType;
        // Must agree with accessoryChanged, which hides the detail button in the same states, and
        // with layoutSubviews, which reserves no accessory width then; otherwise a mark would be
        // painted in room given to the content.
        if (cell.c->editing || cell.c->confirmationShown)
            return;
        const QRectF r = rect();
        p.setRenderHint(QPainter::Antialiasing);
        if (type == TableViewCellAccessoryType::DisclosureIndicator
            || type == TableViewCellAccessoryType::DetailDisclosureButton) {
            // x is the tip of the chevron. In a cell 320 wide it lies at 301 and the arms start at
            // 296, inside the 30 points layoutSubviews keeps free.
            const double x = r.width() - kMargin - 4, y = r.height() / 2;
            p.setPen(QPen(Style::color(Color::secondaryLabel()), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(x - 5, y - 6), QPointF(x, y), QPointF(x - 5, y + 6)}));
        } else if (type == TableViewCellAccessoryType::Checkmark) {
            const double x = r.width() - kMargin - 14, y = r.height() / 2;
            p.setPen(QPen(Style::tint(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(x, y), QPointF(x + 4, y + 5), QPointF(x + 13, y - 6)}));
        }
    }
};


TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(NativeWidget{new Widget}), c(std::make_unique<Impl>())
{
    TableAccessibility::install();
    c->style = style;
    c->reuseIdentifier = std::move(reuseIdentifier);
    setAccessibilityRole(AccessibilityRole::Cell);
    c->contentView = make<View>();
    addSubview(c->contentView);

}

// The controls are made when first shown: most cells never show any, and a screenful of new
// cells is built during a screen's first layout.
TableViewCell::ControlButton& TableViewCell::control(ControlButton*& slot, int kind)
{
    // slot is the Impl field for this kind of button. It is filled on the first call, so later
    // calls return the same button with its connection already made.
    if (slot)
        return *slot;
    const auto k = static_cast<ControlButton::Kind>(kind);
    slot = new ControlButton(k, Native::widget(*this));
    auto* self = this;
    void (TableView::*pressed)(TableViewCell&) = nullptr;
    switch (k) {
    case ControlButton::Kind::DeleteControl: pressed = &TableView::cellDeleteControlPressed; break;
    case ControlButton::Kind::Confirmation: pressed = &TableView::cellDeleteConfirmationPressed; break;
    case ControlButton::Kind::Detail:
        pressed = &TableView::cellDetailButtonPressed;
        slot->setAccessibleName(QStringLiteral("More Info"));
        break;
    }
    // The button is the connection's context, so the connection ends with it. The table is looked
    // up at each press, not when the button is made, so a cell that is moved to another table or
    // detached needs no reconnecting.
    QObject::connect(slot, &QAbstractButton::clicked, slot, [self, pressed] {
        if (self->c->table)
            (self->c->table->*pressed)(*self);
    });
    return *slot;
}

TableViewCell::~TableViewCell() = default;

TableViewCellStyle TableViewCell::style() const { return c->style; }
const std::string& TableViewCell::reuseIdentifier() const { return c->reuseIdentifier; }
const std::shared_ptr<View>& TableViewCell::contentView() const { return c->contentView; }

std::shared_ptr<Label> TableViewCell::textLabel()
{
    // Merely asking for the label creates it. The layout that follows gives it a frame at once,
    // since the cell's size may not change afterwards.
    if (!c->textLabel) {
        c->textLabel = make<Label>();
        c->textLabel->setFont(Font::system(c->style == TableViewCellStyle::Value2 ? 15 : 17));
        c->contentView->addSubview(c->textLabel);
        layoutSubviews();
    }
    return c->textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    // The Default style has no detail label, so callers must expect nullptr for it.
    if (c->style == TableViewCellStyle::Default)
        return nullptr;
    if (!c->detailTextLabel) {
        auto label = make<Label>();
        switch (c->style) {
        case TableViewCellStyle::Subtitle:
            label->setFont(Font::system(12));
            label->setTextColor(Color::secondaryLabel());
            break;
        case TableViewCellStyle::Value1:
            label->setTextColor(Color::secondaryLabel());
            label->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            label->setFont(Font::semibold(15));
            label->setTextColor(Color::tint());
            label->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Default:
            break;
        }
        c->detailTextLabel = label;
        c->contentView->addSubview(label);
        // Adding the detail label also moves the text label: in Subtitle style the text gives up
        // the full height for the upper part of the cell.
        layoutSubviews();
    }
    return c->detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    // Until it has an image the view gets an empty frame and the text keeps its place; a layout
    // that finds an image makes room for it.
    if (!c->imageView) {
        c->imageView = make<ImageView>();
        c->contentView->addSubview(c->imageView);
        layoutSubviews();
    }
    return c->imageView;
}

TableViewCellAccessoryType TableViewCell::accessoryType() const { return c->accessoryType; }

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    QUILL_ASSERT_MAIN_THREAD();
    c->accessoryType = type;
    accessoryChanged();
}

TableViewCellSelectionStyle TableViewCell::selectionStyle() const { return c->selectionStyle; }

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    c->selectionStyle = style;
    setNeedsDisplay();
}

bool TableViewCell::isSelected() const { return c->selected; }

void TableViewCell::setSelected(bool selected, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    c->selected = selected;
    redrawSelection(animated);
}

void TableViewCell::redrawSelection(bool animated)
{
    // Selected and highlighted share one drawn state, so clearing one while the other is set
    // leaves the cell at full strength.
    const double target = c->selected || c->highlighted ? 1.0 : 0.0;
    // Counted up on the immediate path too, so that a fade still running cannot overwrite the
    // value set below.
    const unsigned run = ++c->selectionFade;
    if (!animated || target == c->selectionAlpha) {
        if (c->selectionAlpha != target) {
            c->selectionAlpha = target;
            setNeedsDisplay();
        }
        return;
    }
    // Starts from the strength currently drawn, so a fade reversed midway does not jump: from 0.4
    // towards 0 it passes 0.2 at t = 0.5.
    const double from = c->selectionAlpha;
    auto* self = this;
    // A cell released on another thread outlives its widget's animations only briefly;
    // a shared cell is checked through its weak reference.
    std::weak_ptr<View> weak = weak_from_this();
    // Recorded now because later an expired reference could mean either a cell that has died or
    // one never held by a shared pointer.
    const bool shared = !weak.expired();
    Animator::run(Native::widget(*this), Style::kAnimationMs, [self, weak, shared, run, from, target](double t) {
        std::shared_ptr<View> keep = shared ? weak.lock() : nullptr;
        // The lifetime test must come first: it keeps self->c from being read once a shared cell
        // is gone. keep then holds the cell alive for the rest of the step.
        if ((shared && !keep) || run != self->c->selectionFade)
            return;
        self->c->selectionAlpha = from + (target - from) * t;
        self->setNeedsDisplay();
    });
}

bool TableViewCell::isHighlighted() const { return c->highlighted; }

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    QUILL_ASSERT_MAIN_THREAD();
    c->highlighted = highlighted;
    redrawSelection(animated);
}

bool TableViewCell::isEditing() const { return c->editing; }

void TableViewCell::setEditing(bool editing, bool)
{
    QUILL_ASSERT_MAIN_THREAD();
    if (c->editing == editing)
        return;
    // Leaving editing mode hides the delete control, but entering it does not show one; that takes
    // a separate setDeleteControlShown(true). The animated flag is ignored.
    c->editing = editing;
    if (!editing)
        setDeleteControlShown(false);
    accessoryChanged();
}

bool TableViewCell::showingDeleteConfirmation() const { return c->confirmationShown; }

void TableViewCell::prepareForReuse()
{
    // Resets selection, highlight and delete confirmation without animation, which also ends a
    // fade left from the previous row. Texts, image, accessory type and editing state stay, so
    // whoever fills the cell for a new row must set those it uses.
    c->highlighted = false;
    c->selected = false;
    redrawSelection(false);
    setShowingDeleteConfirmation(false, {});
}

TableView* TableViewCell::tableView() const { return c->table; }

bool TableViewCell::pressAccessoryButton()
{
    // isHidden is true only for a button hidden explicitly, so this works even while the window
    // itself is not on screen.
    if (!c->detailButton || c->detailButton->isHidden())
        return false;
    c->detailButton->click();
    return true;
}

void TableViewCell::setTableView(TableView* table) { c->table = table; }

void TableViewCell::setSeparatorShown(bool shown)
{
    if (c->separatorShown == shown)
        return;
    c->separatorShown = shown;
    setNeedsDisplay();
}

void TableViewCell::setShowingDeleteConfirmation(bool shown, const std::string& title)
{
    // Leaving here when nothing is shown guarantees that the button exists further down. A
    // repeated call with shown true goes through, so that a new title is taken over and the width
    // measured again.
    if (!shown && !c->confirmationShown)
        return;
    c->confirmationShown = shown;
    if (shown) {
        auto& confirmation = control(c->confirmation, int(ControlButton::Kind::Confirmation));
        confirmation.setText(QString::fromStdString(title));
        confirmation.setAccessibleName(QString::fromStdString(title));
    }
    c->confirmation->setVisible(shown);
    // Needs the flag and title set above: it hides the detail button and lays the content out
    // beside the confirmation.
    accessoryChanged();
}

void TableViewCell::setDeleteControlShown(bool shown)
{
    // Hiding a control that is not shown must not create one. Showing it again is let through and
    // refreshes the accessible name.
    if (!shown && !c->deleteControlShown)
        return;
    c->deleteControlShown = shown;
    auto& deleteControl = control(c->deleteControl, int(ControlButton::Kind::DeleteControl));
    deleteControl.setVisible(shown);
    if (shown) {
        // The name is taken from the row's labels at this moment, for example "Delete Milk, 2
        // litres", so that the buttons of different rows can be told apart.
        const std::string row = accessibilityLabel();
        deleteControl.setAccessibleName(QString::fromStdString(row.empty() ? "Delete" : "Delete " + row));
    }
    layoutSubviews();
}

bool TableViewCell::clickDeleteControl()
{
    // True means that the click was passed to the button, not that the table acted on it.
    if (!c->deleteControlShown)
        return false;
    c->deleteControl->click();
    return true;
}

bool TableViewCell::clickDeleteConfirmation()
{
    if (!c->confirmationShown)
        return false;
    c->confirmation->click();
    return true;
}

void TableViewCell::accessoryChanged()
{
    const auto type = c->accessoryType;
    // The detail mark is a real button and is shown or hidden here, while chevron and checkmark
    // are only painted; hence both a layout and a repaint below.
    const bool detail = !c->editing && !c->confirmationShown
        && (type == TableViewCellAccessoryType::DetailButton
            || type == TableViewCellAccessoryType::DetailDisclosureButton);
    if (detail)
        control(c->detailButton, int(ControlButton::Kind::Detail)).setVisible(true);
    else if (c->detailButton)
        c->detailButton->setVisible(false);
    layoutSubviews();
    setNeedsDisplay();
}

void TableViewCell::layoutSubviews()
{
    // c is a member, so it is set only after the View base has been constructed; without it there
    // is nothing to place.
    if (!c)
        return;
    const Rect b = bounds();
    // left and right close in on the content from both edges. With a width of 320, the delete
    // control moves left to 38; a confirmation whose title measures 50 takes 50 + 2 * 15 = 80 and
    // moves right to 240, leaving 202 for the content.
    double left = 0, right = b.width();
    if (c->deleteControlShown) {
        c->deleteControl->setGeometry(Native::rect({0, 0, kEditControlWidth, b.height()}));
        left = kEditControlWidth;
    }
    if (c->confirmationShown) {
        QFontMetricsF metrics(Style::font(15));
        const double width = metrics.horizontalAdvance(c->confirmation->text()) + 2 * kConfirmationPadding;
        right = b.width() - width;
        c->confirmation->setGeometry(Native::rect({right, 0, width, b.height()}));
        c->confirmation->raise();
    } else if (!c->editing) {
        double accessory = 0;
        switch (c->accessoryType) {
        case TableViewCellAccessoryType::None: break;
        case TableViewCellAccessoryType::DisclosureIndicator:
        case TableViewCellAccessoryType::Checkmark: accessory = kChevronWidth; break;
        case TableViewCellAccessoryType::DetailButton: accessory = kDetailButtonWidth; break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            // 44 + 30 - 10 = 64 points: the button takes the first 44 and the chevron is painted
            // at the far end. The button's circle is only 22 wide and centred, so it ends 31
            // points from the edge, clear of the chevron that starts at 24.
            accessory = kDetailButtonWidth + kChevronWidth - 10;
            break;
        }
        right = b.width() - accessory;
        if (c->detailButton)
            c->detailButton->setGeometry(Native::rect({right, 0, kDetailButtonWidth, b.height()}));
    }
    // Clamped because the controls can be wider than a narrow cell, or one not yet sized.
    const Rect content{left, 0, std::max(0.0, right - left), b.height()};
    if (!(c->contentView->frame() == content))
        c->contentView->setFrame(content);

    // The built-in styles' labels and image.
    const double w = content.width(), h = content.height();
    double x = kMargin;
    if (c->imageView && c->imageView->image()) {
        const Size image = c->imageView->image()->size();
        // The image is 8 points lower than the cell and keeps its proportions up to a third of the
        // content width. With content 320 by 44, a 60 by 30 image becomes 72 by 36 and the text
        // starts at 15 + 72 + 15 = 102. An image of zero height gets a square, which avoids
        // dividing by zero.
        const double side = std::max(0.0, h - 8);
        const double width = image.height > 0 ? std::min(side * image.width / image.height, w / 3) : side;
        c->imageView->setFrame({kMargin, (h - side) / 2, width, side});
        x = kMargin + width + kMargin;
    } else if (c->imageView) {
        c->imageView->setFrame({kMargin, 0, 0, 0});
    }
    const double textWidth = std::max(0.0, w - x - kMargin);
    auto* text = c->textLabel.get();
    auto* detail = c->detailTextLabel.get();
    switch (c->style) {
    case TableViewCellStyle::Default:
        if (text)
            text->setFrame({x, 0, textWidth, h});
        break;
    case TableViewCellStyle::Subtitle:
        // Stacked around the middle: at height 44 the text spans 1 to 23 and the detail 24 to 40.
        // Without a detail label the text takes the full height.
        if (text)
            text->setFrame({x, detail ? h / 2 - 21 : 0, textWidth, detail ? 22 : h});
        if (detail)
            detail->setFrame({x, h / 2 + 2, textWidth, 16});
        break;
    case TableViewCellStyle::Value1:
        // The two frames overlap in the middle fifth: with x = 15 and textWidth = 200 the text
        // spans 15 to 135 and the detail, aligned right, 95 to 215.
        if (text)
            text->setFrame({x, 0, detail ? textWidth * 0.6 : textWidth, h});
        if (detail)
            detail->setFrame({x + textWidth * 0.4, 0, textWidth * 0.6, h});
        break;
    case TableViewCellStyle::Value2:
        // Here the detail comes first, aligned right towards the text, with a gap of 6: for x = 15
        // and textWidth = 200 it spans 15 to 75 and the text 81 to 215.
        if (detail)
            detail->setFrame({x, 0, textWidth * 0.3, h});
        if (text)
            text->setFrame({x + textWidth * 0.3 + 6, 0, std::max(0.0, textWidth * 0.7 - 6), h});
        break;
    }
}

std::string TableViewCell::accessibilityLabel() const
{
    // A label set explicitly wins. Otherwise the visible texts are joined in reading order, top to
    // bottom and then left to right, as in "Volume, 80%". Labels count as one line only when their
    // y is exactly equal, and those at the same point keep their order in the view tree.
    std::string own = View::accessibilityLabel();
    if (!own.empty())
        return own;
    std::vector<std::pair<Point, const Label*>> labels;
    collectLabels(*c->contentView, *this, labels);
    std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    std::string out;
    for (const auto& [where, label] : labels) {
        if (!out.empty())
            out += ", ";
        out += label->text();
    }
    return out;
}

bool TableViewCell::accessibilityActivate()
{
    // Without a table this reports false; otherwise the table decides whether the activation was
    // handled.
    return c->table && c->table->cellActivated(*this);
}

} // namespace quill
