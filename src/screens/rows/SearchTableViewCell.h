#pragma once

#include "platform/ui/table/TableViewCell.h"

namespace quill {

// A table cell with nothing added; the search screen's code does not use it.
class SearchTableViewCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
};

} // namespace quill
