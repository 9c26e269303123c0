#pragma once

#include "platform/ui/table/TableView.h"

namespace quill {

// The search screen's result table; a table view with nothing added.
class SearchTableView : public TableView {
public:
    using TableView::TableView;
};

} // namespace quill
