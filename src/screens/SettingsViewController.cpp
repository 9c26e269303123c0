#include "screens/SettingsViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "screens/SettingsInput.h"
#include "screens/library/LibrarySettingsSection.h"
#include "settings/Settings.h"

namespace quill {
namespace {

constexpr const char* kBackendCell = "BackendCell";
constexpr const char* kBackendTitles[] = {"Invidious", "Wevidi"};
constexpr double kMargin = 16;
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
    label->setNumberOfLines(0);
    label->setAutoresizingMask(Autoresizing::FlexibleWidth);
    return label;
}

} // namespace

SettingsViewController::SettingsViewController() : SettingsViewController(UserDefaults::standardUserDefaults()) {}

SettingsViewController::SettingsViewController(UserDefaults& store) : store_(store)
{
    setTitle("Settings");
}

SettingsViewController::~SettingsViewController() = default;

void SettingsViewController::loadView()
{
    auto root = make<View>(Rect{0, 0, kWidth, 844});
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);
    const double fieldWidth = kWidth - 2 * kMargin;
    double y = 16;

    root->addSubview(heading("Catalogue address", y));
    y += 26;
    endpointField_ = make<TextField>(Rect{kMargin, y, fieldWidth, 36});
    endpointField_->setAccessibilityLabel("Catalogue address");
    endpointField_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    root->addSubview(endpointField_);
    y += 40;
    saveEndpointButton_ = make<Button>("Save address");
    saveEndpointButton_->setFrame({kMargin, y, 160, 32});
    root->addSubview(saveEndpointButton_);
    y += 44;

    root->addSubview(heading("Backend", y));
    y += 26;
    backendTable_ = make<TableView>(Rect{0, y, kWidth, 88});
    backendTable_->setAccessibilityLabel("Backend");
    backendTable_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    backendTable_->setDataSource(this);
    backendTable_->setDelegate(this);
    root->addSubview(backendTable_);
    y += 100;

    root->addSubview(heading("Stream preference", y));
    y += 26;
    defResField_ = make<TextField>(Rect{kMargin, y, fieldWidth, 36});
    defResField_->setAccessibilityLabel("Stream preference");
    defResField_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    root->addSubview(defResField_);
    y += 40;
    saveDefResButton_ = make<Button>("Save stream preference");
    saveDefResButton_->setFrame({kMargin, y, 220, 32});
    root->addSubview(saveDefResButton_);
    y += 48;

    statusLabel_ = note(y, 54);
    statusLabel_->setTextColor(Color::label());
    statusLabel_->setHidden(true); // until there is an outcome to show
    root->addSubview(statusLabel_);
    y += 60;
    auto nextStart = note(y, 20);
    nextStart->setText(kNextStartText);
    root->addSubview(nextStart);
    y += 26;
    fileLabel_ = note(y, 60);
    root->addSubview(fileLabel_);
    y += 68;

    librarySection_ = make<LibrarySettingsSection>(store_, kWidth);
    librarySection_->setFrame({0, y, kWidth, LibrarySettingsSection::kHeight});
    root->addSubview(librarySection_);

    setView(root);
}

void SettingsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const auto published = Settings::current();

    // What the store holds, as typed; the value in use as the placeholder when none is.
    endpointField_->setText(store_.stringForKey(Settings::kApiEndpointKey).value_or(""));
    endpointField_->setPlaceholder(published->apiEndpoint);
    if (auto stored = store_.objectForKey(Settings::kDefResKey); stored && stored->is_number())
        defResField_->setText(std::to_string(store_.integerForKey(Settings::kDefResKey)));
    defResField_->setPlaceholder(std::to_string(published->defRes));

    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto act = [weakSelf](void (SettingsViewController::*action)()) {
        return [weakSelf, action](auto&) {
            if (auto self = std::dynamic_pointer_cast<SettingsViewController>(weakSelf.lock()))
                ((*self).*action)();
        };
    };
    saveEndpointButton_->setAction(act(&SettingsViewController::saveApiEndpoint));
    endpointField_->setReturnHandler(act(&SettingsViewController::saveApiEndpoint));
    saveDefResButton_->setAction(act(&SettingsViewController::saveDefRes));
    defResField_->setReturnHandler(act(&SettingsViewController::saveDefRes));

    const std::string path = store_.path().string();
    fileLabel_->setText("Settings file: " + (path.empty() ? std::string("none (settings cannot be saved)") : path));
}

void SettingsViewController::showStatus(const std::string& text)
{
    statusLabel_->setText(text);
    statusLabel_->setHidden(text.empty()); // an empty label is nothing to read
}

void SettingsViewController::saveApiEndpoint()
{
    const std::optional<std::string> address = SettingsInput::apiEndpoint(endpointField_->text());
    if (!address) {
        showStatus(kBadEndpointText);
        return;
    }
    if (!store_.setString(Settings::kApiEndpointKey, *address)) {
        showStatus(kWriteFailedText);
        return;
    }
    endpointField_->setText(*address);
    Log::write("Settings: apiEndpoint saved");
    showStatus("Catalogue address saved. " + std::string(kNextStartText));
}

void SettingsViewController::saveDefRes()
{
    bool tooLarge = false;
    const std::optional<std::int32_t> value = SettingsInput::defRes(defResField_->text(), &tooLarge);
    if (!value) {
        showStatus(tooLarge ? kTooLargeDefResText : kBadDefResText);
        return;
    }
    if (!store_.setInteger(Settings::kDefResKey, *value)) {
        showStatus(kWriteFailedText);
        return;
    }
    defResField_->setText(std::to_string(*value));
    Log::write("Settings: defRes saved");
    showStatus("Stream preference saved. " + std::string(kNextStartText));
}

void SettingsViewController::saveBackend(int row)
{
    if (row != kInvidiousRow && row != kWevidiRow)
        return;
    if (!store_.setInteger(Settings::kBackendKey, row == kInvidiousRow ? 0 : 1)) {
        showStatus(kWriteFailedText);
        return;
    }
    Log::write("Settings: backend saved");
    showStatus("Backend saved: " + std::string(kBackendTitles[row]) + ". " + kNextStartText);
    backendTable_->reloadData();
}

int SettingsViewController::storedBackendRow() const
{
    // As the launch reads it: only the number 0 is Invidious.
    auto stored = store_.objectForKey(Settings::kBackendKey);
    const bool invidious = stored && stored->is_number() && stored->to_number<double>() == 0.0;
    return invidious ? kInvidiousRow : kWevidiRow;
}

int SettingsViewController::numberOfRowsInSection(TableView&, int)
{
    return 2;
}

std::shared_ptr<TableViewCell> SettingsViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kBackendCell);
    if (!cell)
        cell = make<TableViewCell>(TableViewCellStyle::Default, kBackendCell);
    const int row = indexPath.row == kInvidiousRow ? kInvidiousRow : kWevidiRow;
    cell->textLabel()->setText(kBackendTitles[row]);
    cell->setAccessoryType(row == storedBackendRow() ? TableViewCellAccessoryType::Checkmark
                                                     : TableViewCellAccessoryType::None);
    return cell;
}

void SettingsViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    saveBackend(indexPath.row);
}

} // namespace quill
