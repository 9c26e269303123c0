/*
 * Places rows by running sums over a flat list of all sections' rows. reset() builds the arrays
 * that the other methods search: tops_ has one entry more than heights_ and never decreases, which
 * the binary searches rely on. Heights {{44, 0, 30}, {}, {20}} give tops_ 0, 44, 44, 74, 94 and
 * sectionStart_ 0, 3, 3.
 */
#include "platform/ui/table/TableRowLayout.h"

#include <algorithm>

namespace quill {

void TableRowLayout::reset(const std::vector<std::vector<double>>& heightsBySection)
{
    sectionStart_.clear();
    heights_.clear();
    sectionOfFlat_.clear();
    tops_.assign(1, 0.0);
    for (std::size_t s = 0; s < heightsBySection.size(); ++s) {
        sectionStart_.push_back(static_cast<int>(heights_.size()));
        for (double h : heightsBySection[s]) {
            // A negative height would make tops_ fall and break the searches.
            h = std::max(0.0, h);
            heights_.push_back(h);
            sectionOfFlat_.push_back(static_cast<int>(s));
            tops_.push_back(tops_.back() + h);
        }
    }
}

int TableRowLayout::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    const int end = section + 1 < numberOfSections() ? sectionStart_[section + 1] : totalRows();
    return end - sectionStart_[section];
}

bool TableRowLayout::contains(const IndexPath& p) const
{
    return p.row >= 0 && p.row < numberOfRowsInSection(p.section);
}

std::optional<int> TableRowLayout::flatIndex(const IndexPath& p) const
{
    if (!contains(p))
        return std::nullopt;
    return sectionStart_[p.section] + p.row;
}

std::optional<IndexPath> TableRowLayout::indexPathAtFlatIndex(int index) const
{
    if (index < 0 || index >= totalRows())
        return std::nullopt;
    const int s = sectionOfFlat_[index];
    return IndexPath{s, index - sectionStart_[s]};
}

std::optional<TableRowLayout::Span> TableRowLayout::spanOfRow(const IndexPath& p) const
{
    auto i = flatIndex(p);
    if (!i)
        return std::nullopt;
    return Span{tops_[*i], heights_[*i]};
}

std::optional<double> TableRowLayout::topOfSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return std::nullopt;
    // An empty last section starts at totalRows(), which still indexes the extra final entry of
    // tops_.
    return tops_[sectionStart_[section]];
}

std::optional<IndexPath> TableRowLayout::indexPathAt(double y) const
{
    if (heights_.empty() || y < 0 || y >= contentHeight())
        return std::nullopt;
    // First top greater than y; the row before it holds y (zero-height rows are skipped).
    auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    // With tops_ 0, 44, 44, 74, 94 and y = 44, the first greater top is 74 at index 3, so i = 2:
    // the 30-point row, not the zero-height one that starts at the same y.
    const int i = static_cast<int>(it - tops_.begin()) - 1;
    return indexPathAtFlatIndex(i);
}

std::vector<IndexPath> TableRowLayout::indexPathsInRange(double top, double bottom) const
{
    std::vector<IndexPath> out;
    if (heights_.empty() || bottom <= top)
        return out;
    auto first = std::upper_bound(tops_.begin(), tops_.end(), std::max(0.0, top));
    // When top lies past the content's end this gives totalRows(), and the loop adds nothing.
    int i = std::max(0, static_cast<int>(first - tops_.begin()) - 1);
    for (; i < totalRows() && tops_[i] < bottom; ++i) {
        if (heights_[i] > 0 && tops_[i] + heights_[i] > top)
            out.push_back(*indexPathAtFlatIndex(i));
    }
    return out;
}

} // namespace quill
