/*
 * Builds a settings block of fixed height: a heading, a one-row table that works as the history
 * switch, two buttons and a status line. The switch's state is not cached here; toggleKeepHistory
 * writes it to the store and reloads the row, which reads it back. Import and export each open a
 * chooser and finish later in its callback. The outcomes of all three actions are shown through
 * showStatus.
 */
#include "screens/library/LibrarySettingsSection.h"

#include "library/ChannelImport.h"
#include "library/Library.h"
#include "library/WatchHistory.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/alerts/FileChooser.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

namespace quill {
namespace {
constexpr const char* kSwitchCell = "KeepHistoryCell";
constexpr double kMargin = 16;
} // namespace

// The store is held by reference, so it has to outlive this view.
LibrarySettingsSection::LibrarySettingsSection(UserDefaults& store, double width) : store_(store)
{
    setFrame({0, 0, width, kHeight});
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    // The top of the next element, moved down past each one: 0 for the heading, 26 for the table,
    // 78 for the buttons and 118 for the status line.
    double y = 0;
    auto heading = make<Label>(Rect{kMargin, y, width - 2 * kMargin, 22});
    heading->setText("Library");
    heading->setFont(Font::semibold(15));
    heading->setAutoresizingMask(Autoresizing::FlexibleWidth);
    addSubview(heading);
    y += 26;

    historyTable_ = make<TableView>(Rect{0, y, width, 44});
    historyTable_->setAccessibilityLabel("Watch history");
    historyTable_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    historyTable_->setDataSource(this);
    historyTable_->setDelegate(this);
    addSubview(historyTable_);
    y += 52;

    importButton_ = make<Button>(kImportTitle);
    importButton_->setFrame({kMargin, y, 170, 32});
    addSubview(importButton_);
    exportButton_ = make<Button>(kExportTitle);
    // Starts at 196, which leaves 10 points after the import button's right edge at 186.
    exportButton_->setFrame({kMargin + 180, y, 170, 32});
    addSubview(exportButton_);
    y += 40;

    // Takes what is left of the block: 190 - 118 = 72 points, shared by as many lines as the
    // message needs. A new element above it shrinks this space unless kHeight grows too.
    statusLabel_ = make<Label>(Rect{kMargin, y, width - 2 * kMargin, kHeight - y});
    statusLabel_->setFont(Font::system(13));
    statusLabel_->setNumberOfLines(0);
    statusLabel_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    statusLabel_->setHidden(true); // until there is an outcome to show
    addSubview(statusLabel_);

    // The buttons belong to this view: they may point at it without keeping it.
    importButton_->setAction([this](Button&) { importChannels(); });
    exportButton_->setAction([this](Button&) { exportChannels(); });
}

LibrarySettingsSection::~LibrarySettingsSection() = default;

void LibrarySettingsSection::showStatus(const std::string& text)
{
    statusLabel_->setText(text);
    statusLabel_->setHidden(text.empty()); // an empty label is nothing to read
}

void LibrarySettingsSection::toggleKeepHistory()
{
    // The opposite of what the store says now, not of what the row shows.
    const bool keep = !WatchHistory::isKept(store_);
    // When the write fails the method ends here, before the log line and the reload, so the check
    // mark stays as it was.
    if (!store_.setBool(WatchHistory::kKeepHistoryKey, keep)) {
        showStatus("Not saved: the settings file could not be written.");
        return;
    }
    Log::write(std::string("Settings: watch history ") + (keep ? "kept" : "no longer kept"));
    showStatus(keep ? "Videos you watch are kept in your history."
                    : "Videos you watch are no longer added to your history; what it holds stays.");
    // Makes the table ask for the row again, and cellForRowAtIndexPath then sets the check mark
    // from the new value.
    historyTable_->reloadData();
}

void LibrarySettingsSection::importChannels()
{
    // The chooser answers later, when this view may be gone, so the callback holds it weakly.
    // shared_from_this requires that the view is owned by a shared_ptr, as one created with make
    // is.
    std::weak_ptr<LibrarySettingsSection> weakSelf = std::static_pointer_cast<LibrarySettingsSection>(shared_from_this());
    FileChooser::create(FileChooser::Mode::Open, "Import followed channels",
                        {"Subscriptions (*.csv *.json *.opml *.xml)", "All files (*)"}, "",
                        [weakSelf](std::optional<std::string> path) {
                            auto self = weakSelf.lock();
                            // With no path chosen, nothing is read and the earlier status text
                            // stays.
                            if (!self || !path)
                                return;
                            // The result's message is shown whether the import worked or not, so
                            // there is no separate failure branch.
                            self->showStatus(ChannelImport::importFile(*path, Library::channels()).message);
                        })
        ->show();
}

void LibrarySettingsSection::exportChannels()
{
    std::weak_ptr<LibrarySettingsSection> weakSelf = std::static_pointer_cast<LibrarySettingsSection>(shared_from_this());
    // Same pattern as the import, but in Save mode and with kExportName as the suggested file
    // name.
    FileChooser::create(FileChooser::Mode::Save, "Export followed channels", {"NewPipe subscriptions (*.json)"},
                        kExportName, [weakSelf](std::optional<std::string> path) {
                            auto self = weakSelf.lock();
                            if (!self || !path)
                                return;
                            self->showStatus(ChannelImport::exportFile(*path, Library::channels()).message);
                        })
        ->show();
}

int LibrarySettingsSection::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<TableViewCell> LibrarySettingsSection::cellForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSwitchCell);
    if (!cell)
        cell = make<TableViewCell>(TableViewCellStyle::Default, kSwitchCell);
    cell->textLabel()->setText(kKeepHistoryTitle);
    // Set in both cases, because a reused cell may still carry the check mark from before.
    cell->setAccessoryType(WatchHistory::isKept(store_) ? TableViewCellAccessoryType::Checkmark
                                                        : TableViewCellAccessoryType::None);
    return cell;
}

void LibrarySettingsSection::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Deselected first, so the row does not stay highlighted: a tap acts as a switch here, not as
    // a selection.
    tableView.deselectRowAtIndexPath(indexPath, true);
    toggleKeepHistory();
}

} // namespace quill
