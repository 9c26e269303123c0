// The built-in cell styles, the content view beside accessories and editing controls, and
// the per-row state a reused cell must drop.
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableViewCell.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(TableViewCellTest, StylesLayOutTheirLabelsAndImage)
{
    auto plain = make<TableViewCell>(TableViewCellStyle::Default, "Plain");
    EXPECT_EQ(plain->reuseIdentifier(), "Plain");
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    plain->setFrame({0, 0, 320, 44});
    plain->textLabel()->setText("Only text");
    EXPECT_EQ(plain->textLabel()->frame(), (Rect{15, 0, 290, 44}));
    EXPECT_EQ(plain->accessibilityLabel(), "Only text");

    auto subtitle = make<TableViewCell>(TableViewCellStyle::Subtitle, "Sub");
    subtitle->setFrame({0, 0, 320, 60});
    subtitle->textLabel()->setText("Title");
    subtitle->detailTextLabel()->setText("Detail");
    EXPECT_LT(subtitle->textLabel()->frame().maxY(), subtitle->detailTextLabel()->frame().minY());
    EXPECT_EQ(subtitle->accessibilityLabel(), "Title, Detail");

    // An image pushes the texts right once the cell is laid out again.
    subtitle->imageView()->setImage(Image::imageNamed("noimage"));
    subtitle->setNeedsLayout();
    EXPECT_GT(subtitle->imageView()->frame().width(), 0);
    EXPECT_GT(subtitle->textLabel()->frame().minX(), subtitle->imageView()->frame().maxX());
}

TEST(TableViewCellTest, ContentViewMakesRoomForAccessoryAndEditingControls)
{
    auto cell = make<TableViewCell>(TableViewCellStyle::Default, "Row");
    cell->setFrame({0, 0, 320, 44});
    EXPECT_EQ(cell->contentView()->frame(), (Rect{0, 0, 320, 44}));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    const double withChevron = cell->contentView()->frame().width();
    EXPECT_LT(withChevron, 320);
    cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    EXPECT_LT(cell->contentView()->frame().width(), withChevron);
    EXPECT_TRUE(cell->pressAccessoryButton()); // outside a table: pressed, no one to tell
    cell->setEditing(true, false); // editing hides the accessory
    EXPECT_EQ(cell->contentView()->frame().width(), 320);
}

TEST(TableViewCellTest, PrepareForReuseDropsRowState)
{
    auto cell = make<TableViewCell>(TableViewCellStyle::Default, "Row");
    cell->setSelected(true, false);
    cell->setHighlighted(true, false);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(cell->showingDeleteConfirmation());
}

} // namespace
} // namespace quill
