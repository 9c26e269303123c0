#pragma once

#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {

class Button;
class Label;
class LibrarySettingsSection;
class TableView;
class TextField;
class UserDefaults;

// The settings the launch reads: the Invidious instances in the order they are asked
// ("apiEndpoints", with its first entry "apiEndpoint"), the backend ("backend", the number 0
// for Invidious, 1 for Wevidi) and the stream preference ("defRes", an integer), each
// written to the settings store with that type. Instances are added (the address field and
// "Add"), removed and moved up or down (on the selected row), and "Check" asks each one's
// statistics off the main thread and shows reachable or not, the answer time and the
// version in its row. A change of the instances applies at once (InstanceSettings::apply);
// the backend and the stream preference take effect at the next start. An address that is
// no http/https address, or a preference that is no whole number or too large for its 32
// bits, is refused with a message that says which, and nothing is stored. The screen says
// where the settings file lives. Beneath, the library's settings (LibrarySettingsSection:
// watch history, channel import and export).
// Main thread only.
class SettingsViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kInvidiousRow = 0;
    static constexpr int kWevidiRow = 1;
    static constexpr const char* kNextStartText =
        "Backend and stream preference changes take effect the next time Quill starts.";
    static constexpr const char* kBadEndpointText =
        "Not saved: the catalogue address must be an http:// or https:// address with a host, "
        "for example https://invidious.example/api/v1.";
    static constexpr const char* kBadDefResText =
        "Not saved: the stream preference must be a whole number, for example 1 or 2.";
    static constexpr const char* kTooLargeDefResText =
        "Not saved: that number is too large to store. The stream preference must be between "
        "-2147483648 and 2147483647, for example 1 or 2.";
    static constexpr const char* kWriteFailedText = "Not saved: the settings file could not be written.";
    static constexpr const char* kInstancesNote =
        "Asked in this order: when one fails, the next is tried. Changes apply at once.";
    static constexpr const char* kInstancesSavedText = "Instances saved and in use.";
    static constexpr const char* kDuplicateText = "Not added: that instance is already in the list.";
    static constexpr const char* kLastInstanceText = "Not removed: Quill needs at least one instance.";
    static constexpr const char* kNoSelectionText = "Select an instance first.";
    static constexpr const char* kCheckingText = "checking...";

    SettingsViewController();
    // The store the screen edits; the process's standard store unless a test gives another.
    explicit SettingsViewController(UserDefaults& store);
    ~SettingsViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    // The buttons' (and the fields' Return keys') actions. The instance actions work on the
    // selected row of instancesTable.
    void addInstance();
    void removeInstance();
    void moveInstanceUp();
    void moveInstanceDown();
    void checkInstances();
    void saveDefRes();
    // Stores the backend of a row (0 Invidious, 1 Wevidi).
    void saveBackend(int row);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // The instances as shown, and what the last check found for each ("" before any).
    const std::vector<std::string>& instances() const { return instances_; }
    std::string healthText(const std::string& base) const;

    TableView& instancesTable() const { return *instancesTable_; }
    TextField& endpointField() const { return *endpointField_; }
    TextField& defResField() const { return *defResField_; }
    Button& addInstanceButton() const { return *addInstanceButton_; }
    Button& removeInstanceButton() const { return *removeInstanceButton_; }
    Button& moveUpButton() const { return *moveUpButton_; }
    Button& moveDownButton() const { return *moveDownButton_; }
    Button& checkButton() const { return *checkButton_; }
    Button& saveDefResButton() const { return *saveDefResButton_; }
    TableView& backendTable() const { return *backendTable_; }
    // The outcome of the last save, "" before any.
    Label& statusLabel() const { return *statusLabel_; }
    Label& fileLabel() const { return *fileLabel_; }
    LibrarySettingsSection& librarySection() const { return *librarySection_; }

private:
    // The row of the backend the launch would choose from the store now.
    int storedBackendRow() const;
    void showStatus(const std::string& text);
    std::optional<int> selectedInstance() const;
    void moveInstance(int offset); // -1 up, +1 down
    // Stores and applies list; on success shows it with row selected (when given).
    bool applyInstances(std::vector<std::string> list, std::optional<int> selected);

    UserDefaults& store_;
    std::vector<std::string> instances_;
    std::map<std::string, std::string> health_;
    std::shared_ptr<TableView> instancesTable_;
    std::shared_ptr<TextField> endpointField_;
    std::shared_ptr<TextField> defResField_;
    std::shared_ptr<Button> addInstanceButton_;
    std::shared_ptr<Button> removeInstanceButton_;
    std::shared_ptr<Button> moveUpButton_;
    std::shared_ptr<Button> moveDownButton_;
    std::shared_ptr<Button> checkButton_;
    std::shared_ptr<Button> saveDefResButton_;
    std::shared_ptr<TableView> backendTable_;
    std::shared_ptr<Label> statusLabel_;
    std::shared_ptr<Label> fileLabel_;
    std::shared_ptr<LibrarySettingsSection> librarySection_;
};

} // namespace quill
