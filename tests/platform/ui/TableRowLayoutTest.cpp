// Row placement over several sections, with an empty section and a zero-height row.
#include "platform/ui/table/TableRowLayout.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Lays out heights 10 and 20, an empty section, then 30, 0 and 40, and looks rows up by position,
// by range and by flat index. The total is 100, and the empty section shares its top, 30, with the
// section after it.
TEST(TableRowLayoutTest, PlacesRowsOfSectionsOneAfterAnother)
{
    TableRowLayout layout;
    layout.reset({{10, 20}, {}, {30, 0, 40}});
    EXPECT_EQ(layout.numberOfSections(), 3);
    EXPECT_EQ(layout.numberOfRowsInSection(1), 0);
    EXPECT_EQ(layout.numberOfRowsInSection(7), 0);
    EXPECT_EQ(layout.contentHeight(), 100);
    EXPECT_EQ(layout.topOfSection(1), 30);
    EXPECT_EQ(layout.topOfSection(2), 30);
    EXPECT_EQ(layout.topOfSection(3), std::nullopt);
    EXPECT_EQ(layout.spanOfRow({2, 2})->y, 60);
    EXPECT_EQ(layout.spanOfRow({1, 0}), std::nullopt);

    // A row owns its top edge but not its bottom edge: 10 already hits the second row, and 100
    // hits nothing. At 60 the zero-height row {2, 1} is passed over for {2, 2}.
    const struct {
        double y;
        std::optional<IndexPath> row;
    } hits[] = {{0, IndexPath{0, 0}}, {9.9, IndexPath{0, 0}}, {10, IndexPath{0, 1}},
                {30, IndexPath{2, 0}}, {60, IndexPath{2, 2}}, {99.9, IndexPath{2, 2}},
                {100, std::nullopt}, {-1, std::nullopt}};
    for (const auto& h : hits)
        EXPECT_EQ(layout.indexPathAt(h.y), h.row) << "y = " << h.y;

    EXPECT_EQ(layout.indexPathsInRange(15, 65),
              (std::vector<IndexPath>{{0, 1}, {2, 0}, {2, 2}})) << "zero-height rows are never shown";
    EXPECT_TRUE(layout.indexPathsInRange(100, 200).empty());
    // Flat indexes run on across sections: 2 + 0 rows come before section 2, so its row 1 is
    // number 3.
    EXPECT_EQ(layout.flatIndex({2, 1}), 3);
    EXPECT_EQ(layout.indexPathAtFlatIndex(4), (IndexPath{2, 2}));
    EXPECT_EQ(layout.indexPathAtFlatIndex(5), std::nullopt);

    layout.clear();
    EXPECT_EQ(layout.contentHeight(), 0);
    EXPECT_EQ(layout.indexPathAt(0), std::nullopt);
}

} // namespace
} // namespace quill
