#pragma once

#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace quill {

class Button;
class Label;
class TableView;
class UserDefaults;

// The Settings screen's part for the library: the switch "Keep watch history" (a row with a
// check mark while on; off stops recording and leaves the history file as it is), and
// "Import channels…" / "Export channels…", which ask for a file (FileChooser) and import a
// Takeout, NewPipe or OPML subscriptions file into the followed channels or export them as
// NewPipe JSON; the outcome, or what is wrong with the file and where, shows beneath.
// Main thread only.
class LibrarySettingsSection : public View, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr double kHeight = 190;
    static constexpr const char* kKeepHistoryTitle = "Keep watch history";
    static constexpr const char* kImportTitle = "Import channels\u2026";
    static constexpr const char* kExportTitle = "Export channels\u2026";
    static constexpr const char* kExportName = "subscriptions.json";

    // store: the settings store the switch is kept in.
    LibrarySettingsSection(UserDefaults& store, double width);
    ~LibrarySettingsSection() override;

    // Actions: the switch's row, and the two buttons (they show a chooser).
    void toggleKeepHistory();
    void importChannels();
    void exportChannels();

    TableView& historyTable() const { return *historyTable_; }
    Button& importButton() const { return *importButton_; }
    Button& exportButton() const { return *exportButton_; }
    Label& statusLabel() const { return *statusLabel_; }

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

private:
    void showStatus(const std::string& text);
    UserDefaults& store_;
    std::shared_ptr<TableView> historyTable_;
    std::shared_ptr<Button> importButton_;
    std::shared_ptr<Button> exportButton_;
    std::shared_ptr<Label> statusLabel_;
};

} // namespace quill
