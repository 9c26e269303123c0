/*
 * Builds a scrolling form, writes accepted changes to a settings store and reports outcomes in one
 * status label. loadView creates the controls, which viewDidLoad then fills and connects to the
 * actions. Instance edits share one path: an action changes a copy of instances_, applyInstances
 * saves it, and only a successful save replaces the list the table shows. Health texts are kept by
 * address and not by row, so they follow an instance when it moves.
 */
#include "screens/SettingsViewController.h"

#include "catalogue/InstanceCheck.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/controls/TextField.h"
#include "screens/SettingsInput.h"
#include "screens/library/LibrarySettingsSection.h"
#include "settings/InstanceSettings.h"
#include "settings/Settings.h"

#include <algorithm>

namespace quill {
namespace {

constexpr const char* kBackendCell = "BackendCell";
constexpr const char* kInstanceCell = "InstanceCell";
// Indexed by table row, so the order must agree with kInvidiousRow and kWevidiRow.
constexpr const char* kBackendTitles[] = {"Invidious", "Wevidi"};
constexpr double kMargin = 16;
// Frames are worked out for this width; the autoresizing masks adapt the controls that have one
// when the real view differs.
constexpr double kWidth = 390;

std::shared_ptr<Label> heading(const std::string& text, double y)
{
    auto label = make<Label>(Rect{kMargin, y, kWidth - 2 * kMargin, 22});
    label->setText(text);
    label->setFont(Font::semibold(15));
    label->setAutoresizingMask(Autoresizing::FlexibleWidth);
    return label;
}

std::shared_ptr<Label> note(double y, double height)
{
    auto label = make<Label>(Rect{kMargin, y, kWidth - 2 * kMargin, height});
    label->setFont(Font::system(13));
    label->setTextColor(Color::secondaryLabel());
    // Zero means no limit on lines, as in UIKit, so longer texts wrap within the given height.
    label->setNumberOfLines(0);
    label->setAutoresizingMask(Autoresizing::FlexibleWidth);
    return label;
}

} // namespace

SettingsViewController::SettingsViewController() : SettingsViewController(UserDefaults::standardUserDefaults()) {}

// Taking the store as a parameter lets the screen work on one other than the standard defaults.
SettingsViewController::SettingsViewController(UserDefaults& store) : store_(store)
{
    setTitle("Settings");
}

SettingsViewController::~SettingsViewController() = default;

void SettingsViewController::loadView()
{
    // Taller than a phone's window: the content scrolls.
    auto root = make<ScrollView>(Rect{0, 0, kWidth, 844});
    root->setAccessibilityLabel("Settings");
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);
    View& content = root->contentView();
    const double fieldWidth = kWidth - 2 * kMargin;
    // The top edge of the next control. Each block adds its own height and a gap, so a control put
    // in between must advance y as well or the later ones overlap it.
    double y = 16;

    content.addSubview(heading("Invidious instances", y));
    y += 26;
    instancesTable_ = make<TableView>(Rect{0, y, kWidth, 150});
    instancesTable_->setAccessibilityLabel("Invidious instances");
    instancesTable_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    instancesTable_->setDataSource(this);
    instancesTable_->setDelegate(this);
    content.addSubview(instancesTable_);
    y += 156;
    // Four buttons with three 8-point gaps share the 358 points between the margins: (358 - 24) /
    // 4 = 83.5 each.
    const double buttonWidth = (fieldWidth - 3 * 8) / 4;
    double x = kMargin;
    // Captures x and y by reference: each call places a button at the current x and moves x on,
    // giving 16, 107.5, 199 and 290.5. The order of calls is therefore the order on screen, and y
    // may only advance after the last one.
    auto rowButton = [&](const char* title) {
        auto button = make<Button>(title);
        button->setFrame({x, y, buttonWidth, 32});
        content.addSubview(button);
        x += buttonWidth + 8;
        return button;
    };
    moveUpButton_ = rowButton("Move up");
    moveDownButton_ = rowButton("Move down");
    removeInstanceButton_ = rowButton("Remove");
    checkButton_ = rowButton("Check");
    y += 40;
    // The field is 358 - 88 = 270 wide and ends at 286; the Add button starts at 294, which leaves
    // an 8-point gap.
    endpointField_ = make<TextField>(Rect{kMargin, y, fieldWidth - 88, 36});
    endpointField_->setAccessibilityLabel("Instance address");
    endpointField_->setPlaceholder("https://invidious.example/api/v1");
    endpointField_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    content.addSubview(endpointField_);
    addInstanceButton_ = make<Button>("Add");
    addInstanceButton_->setFrame({kMargin + fieldWidth - 80, y + 2, 80, 32});
    // Keeps the button at its distance from the right edge while the field beside it takes up a
    // change in width.
    addInstanceButton_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    content.addSubview(addInstanceButton_);
    y += 42;
    auto instancesNote = note(y, 34);
    instancesNote->setText(kInstancesNote);
    content.addSubview(instancesNote);
    y += 44;

    content.addSubview(heading("Backend", y));
    y += 26;
    backendTable_ = make<TableView>(Rect{0, y, kWidth, 88});
    backendTable_->setAccessibilityLabel("Backend");
    backendTable_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    backendTable_->setDataSource(this);
    backendTable_->setDelegate(this);
    content.addSubview(backendTable_);
    y += 100;

    content.addSubview(heading("Stream preference", y));
    y += 26;
    defResField_ = make<TextField>(Rect{kMargin, y, fieldWidth, 36});
    defResField_->setAccessibilityLabel("Stream preference");
    defResField_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    content.addSubview(defResField_);
    y += 40;
    saveDefResButton_ = make<Button>("Save stream preference");
    saveDefResButton_->setFrame({kMargin, y, 220, 32});
    content.addSubview(saveDefResButton_);
    y += 48;

    statusLabel_ = note(y, 54);
    statusLabel_->setTextColor(Color::label());
    statusLabel_->setHidden(true); // until there is an outcome to show
    content.addSubview(statusLabel_);
    y += 60;
    auto nextStart = note(y, 20);
    nextStart->setText(kNextStartText);
    content.addSubview(nextStart);
    y += 26;
    fileLabel_ = note(y, 60);
    content.addSubview(fileLabel_);
    y += 68;

    librarySection_ = make<LibrarySettingsSection>(store_, kWidth);
    // With the steps above, y is 718 here.
    librarySection_->setFrame({0, y, kWidth, LibrarySettingsSection::kHeight});
    content.addSubview(librarySection_);
    // Taken from the bottom of the last section, so it must follow setFrame. Anything added below
    // the section has to be included, or it cannot be scrolled into view.
    root->setContentHeight(librarySection_->frame().maxY());

    setView(root);
}

void SettingsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Held for the whole method, so that the instances and the stream preference come from the
    // same published settings.
    const auto published = Settings::current();

    // The instances in use; the stream preference as the store holds it, the value in use as
    // the placeholder when none is.
    instances_ = published->instances();
    instancesTable_->reloadData();
    // The type is checked first, so a missing value or one that is not a number leaves the field
    // empty and the placeholder visible.
    if (auto stored = store_.objectForKey(Settings::kDefResKey); stored && stored->is_number())
        defResField_->setText(std::to_string(store_.integerForKey(Settings::kDefResKey)));
    defResField_->setPlaceholder(std::to_string(published->defRes));

    // The controls keep these handlers and the screen keeps the controls; a strong reference here
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Wraps a method without parameters as a handler. The auto& parameter lets one wrapper serve
    // both buttons and text fields, whose handlers receive different sender types.
    auto act = [weakSelf](void (SettingsViewController::*action)()) {
        return [weakSelf, action](auto&) {
            if (auto self = std::dynamic_pointer_cast<SettingsViewController>(weakSelf.lock()))
                ((*self).*action)();
        };
    };
    addInstanceButton_->setAction(act(&SettingsViewController::addInstance));
    endpointField_->setReturnHandler(act(&SettingsViewController::addInstance));
    removeInstanceButton_->setAction(act(&SettingsViewController::removeInstance));
    checkButton_->setAction(act(&SettingsViewController::checkInstances));
    moveUpButton_->setAction(act(&SettingsViewController::moveInstanceUp));
    moveDownButton_->setAction(act(&SettingsViewController::moveInstanceDown));
    saveDefResButton_->setAction(act(&SettingsViewController::saveDefRes));
    defResField_->setReturnHandler(act(&SettingsViewController::saveDefRes));

    const std::string path = store_.path().string();
    fileLabel_->setText("Settings file: " + (path.empty() ? std::string("none (settings cannot be saved)") : path));
}

// There is one label for all actions, so each outcome replaces the one before.
void SettingsViewController::showStatus(const std::string& text)
{
    statusLabel_->setText(text);
    statusLabel_->setHidden(text.empty()); // an empty label is nothing to read
}

// Checks the table's row against instances_, because the callers index and erase with the result
// without a range test of their own.
std::optional<int> SettingsViewController::selectedInstance() const
{
    auto selected = instancesTable_->indexPathForSelectedRow();
    if (!selected || selected->row < 0 || std::size_t(selected->row) >= instances_.size())
        return std::nullopt;
    return selected->row;
}

// Saves first: if that fails, instances_, the table and its selection stay as they were. The
// result tells the caller whether the list was stored.
bool SettingsViewController::applyInstances(std::vector<std::string> list, std::optional<int> selected)
{
    if (!InstanceSettings::apply(store_, list)) {
        showStatus(kWriteFailedText);
        return false;
    }
    instances_ = std::move(list);
    instancesTable_->reloadData();
    // The row to highlight after the reload. moveInstance passes the new position, so repeated
    // presses keep moving the same instance.
    if (selected)
        instancesTable_->selectRowAtIndexPath(IndexPath::indexPathForRow(*selected, 0), false,
                                              TableViewScrollPosition::None);
    Log::write("Settings: apiEndpoints saved");
    showStatus(kInstancesSavedText);
    return true;
}

void SettingsViewController::addInstance()
{
    const std::optional<std::string> address = SettingsInput::apiEndpoint(endpointField_->text());
    if (!address) {
        showStatus(kBadEndpointText);
        return;
    }
    if (std::find(instances_.begin(), instances_.end(), *address) != instances_.end()) {
        showStatus(kDuplicateText);
        return;
    }
    std::vector<std::string> list = instances_;
    list.push_back(*address);
    // The field is emptied only after a successful save; otherwise the typed address stays for
    // another try.
    if (applyInstances(std::move(list), std::nullopt))
        endpointField_->setText("");
}

void SettingsViewController::removeInstance()
{
    const std::optional<int> row = selectedInstance();
    if (!row) {
        showStatus(kNoSelectionText);
        return;
    }
    // The list may not become empty through this screen. The selection is tested earlier, so
    // without one the user is told about that first.
    if (instances_.size() == 1) {
        showStatus(kLastInstanceText);
        return;
    }
    std::vector<std::string> list = instances_;
    list.erase(list.begin() + *row);
    // No row is passed on, so applyInstances does not highlight the neighbour that takes the
    // removed instance's place.
    applyInstances(std::move(list), std::nullopt);
}

// viewDidLoad connects only methods without parameters, hence a separate method for each direction
// of moveInstance.
void SettingsViewController::moveInstanceUp()
{
    moveInstance(-1);
}

void SettingsViewController::moveInstanceDown()
{
    moveInstance(1);
}

void SettingsViewController::moveInstance(int offset)
{
    const std::optional<int> row = selectedInstance();
    if (!row) {
        showStatus(kNoSelectionText);
        return;
    }
    // Kept as a signed int so that moving row 0 up gives -1, which the next test catches before
    // the conversion to size_t. In that case nothing is saved and the status text does not change.
    const int target = *row + offset;
    if (target < 0 || std::size_t(target) >= instances_.size())
        return; // already at the top or the bottom
    std::vector<std::string> list = instances_;
    std::swap(list[std::size_t(*row)], list[std::size_t(target)]);
    applyInstances(std::move(list), target);
}

void SettingsViewController::checkInstances()
{
    // Every row is marked before the checks start, so that a result replaces the marker and not
    // the other way round.
    for (const auto& base : instances_)
        health_[base] = kCheckingText;
    instancesTable_->reloadData();
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The index handed to the callback is ignored, because the list may have been reordered or
    // shortened while a check ran. The address in the result still finds the right entry.
    InstanceCheck::checkAll(instances_, InstanceCheck::kTimeoutSeconds, [weakSelf](std::size_t, InstanceHealth health) {
        auto self = std::dynamic_pointer_cast<SettingsViewController>(weakSelf.lock());
        if (!self)
            return; // the screen went away meanwhile
        self->health_[health.base] = InstanceCheck::summary(health);
        self->instancesTable_->reloadData();
    });
}

// Uses find because operator[] would insert an entry for an instance that was never checked, and
// is not available in a const method.
std::string SettingsViewController::healthText(const std::string& base) const
{
    auto it = health_.find(base);
    return it == health_.end() ? std::string() : it->second;
}

void SettingsViewController::saveDefRes()
{
    bool tooLarge = false;
    // tooLarge separates a whole number outside the 32-bit range from text that is no whole
    // number, so each gets its own message.
    const std::optional<std::int32_t> value = SettingsInput::defRes(defResField_->text(), &tooLarge);
    if (!value) {
        showStatus(tooLarge ? kTooLargeDefResText : kBadDefResText);
        return;
    }
    if (!store_.setInteger(Settings::kDefResKey, *value)) {
        showStatus(kWriteFailedText);
        return;
    }
    // Shows the value as it was understood: "+0720" becomes "720".
    defResField_->setText(std::to_string(*value));
    Log::write("Settings: defRes saved");
    showStatus("Stream preference saved. " + std::string(kNextStartText));
}

void SettingsViewController::saveBackend(int row)
{
    // Has to come first, since row picks the stored number and also indexes kBackendTitles below.
    if (row != kInvidiousRow && row != kWevidiRow)
        return;
    if (!store_.setInteger(Settings::kBackendKey, row == kInvidiousRow ? 0 : 1)) {
        showStatus(kWriteFailedText);
        return;
    }
    Log::write("Settings: backend saved");
    showStatus("Backend saved: " + std::string(kBackendTitles[row]) + ". " + kNextStartText);
    // The reload moves the checkmark, because the cells ask storedBackendRow() again.
    backendTable_->reloadData();
}

// Reads the store and not the published settings, so the checkmark shows a choice as soon as it is
// saved. A missing value or one that is not a number gives the Wevidi row.
int SettingsViewController::storedBackendRow() const
{
    // As the launch reads it: only the number 0 is Invidious.
    auto stored = store_.objectForKey(Settings::kBackendKey);
    const bool invidious = stored && stored->is_number() && stored->to_number<double>() == 0.0;
    return invidious ? kInvidiousRow : kWevidiRow;
}

int SettingsViewController::numberOfRowsInSection(TableView& tableView, int)
{
    if (&tableView == instancesTable_.get())
        return int(instances_.size());
    // The backend table has one row for each entry of kBackendTitles.
    return 2;
}

std::shared_ptr<TableViewCell> SettingsViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath)
{
    if (&tableView == instancesTable_.get()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kInstanceCell);
        if (!cell)
            cell = make<TableViewCell>(TableViewCellStyle::Subtitle, kInstanceCell);
        // A row outside the list gives a blank cell instead of reading past the end.
        const bool inRange = indexPath.row >= 0 && std::size_t(indexPath.row) < instances_.size();
        const std::string base = inRange ? instances_[std::size_t(indexPath.row)] : std::string();
        cell->textLabel()->setText(base);
        const std::string health = healthText(base);
        cell->detailTextLabel()->setText(health);
        // Set in both directions on each pass, because a reused cell still has the state of the
        // row it showed before.
        cell->detailTextLabel()->setHidden(health.empty()); // unchecked: nothing to read
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kBackendCell);
    if (!cell)
        cell = make<TableViewCell>(TableViewCellStyle::Default, kBackendCell);
    // A row other than kInvidiousRow counts as kWevidiRow, which keeps the index into
    // kBackendTitles valid.
    const int row = indexPath.row == kInvidiousRow ? kInvidiousRow : kWevidiRow;
    cell->textLabel()->setText(kBackendTitles[row]);
    // None is set explicitly, or a reused cell could keep an old checkmark.
    cell->setAccessoryType(row == storedBackendRow() ? TableViewCellAccessoryType::Checkmark
                                                     : TableViewCellAccessoryType::None);
    return cell;
}

void SettingsViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    if (&tableView == instancesTable_.get())
        return; // the row stays selected for the instance buttons
    // The checkmark shows the choice here, so the highlight is not kept.
    tableView.deselectRowAtIndexPath(indexPath, true);
    saveBackend(indexPath.row);
}

} // namespace quill
