#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class Button;
class Label;
class LibrarySettingsSection;
class TableView;
class TextField;
class UserDefaults;

// The settings the launch reads: the catalogue address
// ("apiEndpoint", a string), the backend ("backend", the number 0 for Invidious, 1 for
// Wevidi) and the stream preference ("defRes", an integer), each written to the settings
// store with that type. An address that is no http/https address, or a preference that is
// no whole number or too large for its 32 bits, is refused with a message that says which,
// and nothing is stored. The screen says that changes take effect at the next start and
// where the settings file lives. Beneath, the library's settings (LibrarySettingsSection:
// watch history, channel import and export).
// Main thread only.
class SettingsViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kInvidiousRow = 0;
    static constexpr int kWevidiRow = 1;
    static constexpr const char* kNextStartText = "Changes take effect the next time Quill starts.";
    static constexpr const char* kBadEndpointText =
        "Not saved: the catalogue address must be an http:// or https:// address with a host, "
        "for example https://invidious.example/api/v1.";
    static constexpr const char* kBadDefResText =
        "Not saved: the stream preference must be a whole number, for example 1 or 2.";
    static constexpr const char* kTooLargeDefResText =
        "Not saved: that number is too large to store. The stream preference must be between "
        "-2147483648 and 2147483647, for example 1 or 2.";
    static constexpr const char* kWriteFailedText = "Not saved: the settings file could not be written.";

    SettingsViewController();
    // The store the screen edits; the process's standard store unless a test gives another.
    explicit SettingsViewController(UserDefaults& store);
    ~SettingsViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    // The save buttons' (and the fields' Return keys') actions.
    void saveApiEndpoint();
    void saveDefRes();
    // Stores the backend of a row (0 Invidious, 1 Wevidi).
    void saveBackend(int row);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    TextField& endpointField() const { return *endpointField_; }
    TextField& defResField() const { return *defResField_; }
    Button& saveEndpointButton() const { return *saveEndpointButton_; }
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

    UserDefaults& store_;
    std::shared_ptr<TextField> endpointField_;
    std::shared_ptr<TextField> defResField_;
    std::shared_ptr<Button> saveEndpointButton_;
    std::shared_ptr<Button> saveDefResButton_;
    std::shared_ptr<TableView> backendTable_;
    std::shared_ptr<Label> statusLabel_;
    std::shared_ptr<Label> fileLabel_;
    std::shared_ptr<LibrarySettingsSection> librarySection_;
};

} // namespace quill
