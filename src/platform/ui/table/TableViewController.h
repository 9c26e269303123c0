#pragma once

#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace quill {

class TableView;

// A screen that is a table: its view is a TableView whose data source and delegate are the
// controller itself. Subclasses answer the data source and delegate methods (no rows until
// they do). The first appearance reloads the table; every appearance clears the selection
// unless clearsSelectionOnViewWillAppear is off. Subclasses that override viewWillAppear
// call this class's. Main thread only.
class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
public:
    TableViewController();
    ~TableViewController() override;

    // The table (loads the view).
    std::shared_ptr<TableView> tableView();
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                         const IndexPath& indexPath) override;

private:
    bool clearsSelection_ = true;
    bool appearedBefore_ = false;
};

} // namespace quill
