#pragma once

#include "platform/ui/table/IndexPath.h"

#include <optional>
#include <vector>

namespace quill {

// Vertical placement of a table's rows: sections follow one another without headers, rows
// within a section top to bottom. Heights are in points. Answers which rows cover a span of
// the content, so the table can make cells only for those. A plain value; no Qt.
class TableRowLayout {
public:
    struct Span {
        double y = 0;
        double height = 0;
    };

    // heightsBySection[s][r] is the height of row r of section s (negative counts as 0).
    void reset(const std::vector<std::vector<double>>& heightsBySection);
    void clear() { reset({}); }

    int numberOfSections() const { return static_cast<int>(sectionStart_.size()); }
    // 0 for a section that does not exist.
    int numberOfRowsInSection(int section) const;
    int totalRows() const { return static_cast<int>(heights_.size()); }
    double contentHeight() const { return tops_.empty() ? 0 : tops_.back(); }

    bool contains(const IndexPath& indexPath) const;
    // The span of a row; nullopt for a row that does not exist.
    std::optional<Span> spanOfRow(const IndexPath& indexPath) const;
    // Top of a section (for an empty section: where its rows would begin); nullopt when the
    // section does not exist.
    std::optional<double> topOfSection(int section) const;
    // The row under a content y; nullopt outside every row.
    std::optional<IndexPath> indexPathAt(double y) const;
    // Rows that overlap [top, bottom), top to bottom.
    std::vector<IndexPath> indexPathsInRange(double top, double bottom) const;

    // Flat position of a row counted over all sections, and back; used for keyboard moves.
    std::optional<int> flatIndex(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathAtFlatIndex(int index) const;

private:
    std::vector<int> sectionStart_; // flat index of each section's first row
    std::vector<double> heights_;   // by flat index
    std::vector<double> tops_;      // tops_[i] = top of flat row i; tops_.back() = content end
    std::vector<int> sectionOfFlat_;
};

} // namespace quill
