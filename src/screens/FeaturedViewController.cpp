/*
 * Loads the trending list, shows it in a table and sends a tap to the player or, through a row's
 * detail button, to the detail screen. loadFeaturedVideos is the centre: the first load, reloads,
 * the retry button and the switch to Invidious end there, and it leaves either the table or a
 * failure message on screen. Rows, taps and the segue read their record through recordAt, which
 * checks the index. rowSource_ hands the rows the keys and origin that belong to the list.
 */
#include "screens/FeaturedViewController.h"

#include "context/ApplicationContext.h"
#include "catalogue/KestrelUtils.h"
#include "catalogue/VideoRecord.h"
#include "catalogue/WevidiAPI.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "playback/VideoPlayer.h"
#include "screens/DetailViewController.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"

namespace quill {
namespace {

// What the user is told when Wevidi is selected but cannot be asked; "" otherwise.
std::string wevidiSetUpText()
{
    if (Settings::current()->selectedBackend() != Backend::Wevidi)
        return {};
    const std::vector<std::string> missing = WevidiAPI::missingConfiguration();
    if (missing.empty())
        return {};
    // Joins the names as a sentence would: A; A and B; A, B and C. The verb follows the count,
    // "is" for one and "are" for more.
    std::string names;
    for (std::size_t i = 0; i < missing.size(); ++i)
        names += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    return "Wevidi is selected, but " + names + (missing.size() == 1 ? " is" : " are")
        + " not in the configuration (config.json). Invidious works without them.";
}

} // namespace

FeaturedViewController::FeaturedViewController()
{
    registerSegue(kDetailSegue, [] { return make<DetailViewController>(); });
}

FeaturedViewController::~FeaturedViewController() = default;

void FeaturedViewController::loadView()
{
    auto root = make<View>(Rect{0, 0, 390, 844});
    root->setBackgroundColor(Color::systemBackground());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);

    tableView_ = make<TableView>(root->bounds());
    tableView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    tableView_->setAccessibilityLabel("Trending videos");
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    root->addSubview(tableView_);

    loading_.addTo(*root, kLoadingText);

    setView(root);
}

void FeaturedViewController::viewDidLoad()
{
    if (NavigationController* nav = navigationController())
        nav->navigationBar().setTranslucent(false);
    ViewController::viewDidLoad();

    delegate_ = ApplicationContext::shared();
    videoPlayer_ = VideoPlayer::create();
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // Hidden until a list has arrived. loadFeaturedVideos comes last here, as it needs the table
    // and decides whether the rows or a failure message are seen.
    tableView_->setHidden(true);
    if (delegate_)
        delegate_->setNavigationController(navigationController());
    loadFeaturedVideos();
}

void FeaturedViewController::reloadContent()
{
    if (!isViewLoaded())
        return; // the view's loading loads the list
    loading_.restart();
    loadFeaturedVideos();
}

void FeaturedViewController::loadFeaturedVideos()
{
    rowSource_ = {recordKeys(), 3, listOrigin()};
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    if (const std::string setUp = wevidiSetUpText(); !setUp.empty()) {
        Log::write("Wevidi is selected but not configured; no request sent to it");
        // The flag limits the alert to the first time the configuration is found incomplete; later
        // loads show only the message in the loading look, whose button makes the same switch as
        // the alert's.
        if (!wevidiNoticeShown_) {
            wevidiNoticeShown_ = true;
            AlertView::create(kWevidiNoticeTitle, setUp, this, "Ok", {kUseInvidiousTitle})->show();
        }
        if (recordKeys() == Backend::Wevidi) {
            featuredVideos_.reset();
            tableView_->setHidden(true);
            // The closure holds the screen weakly: loading_ belongs to the screen, and a strong
            // pointer kept there would keep the screen alive through its own member.
            loading_.fail(setUp, kUseInvidiousTitle, [weakSelf] {
                if (auto self = std::dynamic_pointer_cast<FeaturedViewController>(weakSelf.lock()))
                    self->useInvidious();
            });
            return;
        }
    }
    featuredVideos_ = loadList();
    rowSource_ = {recordKeys(), 3, listOrigin()}; // the origin of the instance that answered
    if (!instancesWatch_)
        instancesWatch_ = std::make_unique<InstanceChangeWatch>();
    // An answer of another type, such as an object, is turned into no answer, so that the branch
    // below handles both cases. The log takes at most its first 200 characters.
    if (featuredVideos_ && !featuredVideos_->is_array()) {
        Log::write("Trending: the answer is not a list: " + Json::serialize(*featuredVideos_).substr(0, 200));
        featuredVideos_.reset();
    }
    if (!featuredVideos_) {
        // The client has shown its alert (an answer that is no list gets none): the screen
        // says the load failed and offers it again.
        tableView_->setHidden(true);
        loading_.fail(kFailureText, LoadingLook::kRetryTitle, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->reloadContent();
        });
        return;
    }

    loading_.dismiss();
    tableView_->setHidden(false);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    tableView_->reloadData();
}

void FeaturedViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (instancesWatch_ && instancesWatch_->takeChange())
        reloadContent();
}

// getTrending gets listBase_ by pointer to fill in, which is why listOrigin is asked again once
// this has returned.
std::optional<JsonValue> FeaturedViewController::loadList()
{
    return KestrelUtils::getTrending(&listBase_);
}

Backend FeaturedViewController::recordKeys() const
{
    return Settings::current()->selectedBackend();
}

std::string FeaturedViewController::listOrigin() const
{
    if (recordKeys() == Backend::Wevidi)
        return VideoRow::originOf(AppConfig::shared().value(AppConfig::kWevidiEndpoint).value_or(""));
    return VideoRow::originOf(listBase_);
}

std::size_t FeaturedViewController::rowCount() const
{
    return featuredVideos_ && featuredVideos_->is_array() ? featuredVideos_->as_array().size() : 0;
}

// The pointer leads into featuredVideos_ and is good only until the next load replaces or clears
// the list, so it must not be stored. With 20 records, rows 0 to 19 give one; -1 and 20 give
// nullptr.
const JsonValue* FeaturedViewController::recordAt(int row) const
{
    if (row < 0 || std::size_t(row) >= rowCount())
        return nullptr;
    return &featuredVideos_->as_array()[std::size_t(row)];
}

int FeaturedViewController::numberOfRowsInSection(TableView&, int)
{
    return int(rowCount());
}

double FeaturedViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> FeaturedViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                             const IndexPath& indexPath)
{
    static const JsonValue kEmptyRecord = JsonObject{};
    const JsonValue* record = recordAt(indexPath.row);
    auto cell = VideoRow::configure(tableView, indexPath, record ? *record : kEmptyRecord, rowSource_,
                                    shared_from_this());
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Set again on each configuration. The action captures no index path; buttonWasPressed looks
    // the row up at the press, so a reused cell opens the row it stands in then.
    cell->detailButton().setAction([weakSelf](Button& sender) {
        if (auto self = std::dynamic_pointer_cast<FeaturedViewController>(weakSelf.lock()))
            self->buttonWasPressed(sender);
    });
    return cell;
}

void FeaturedViewController::prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths)
{
    for (const IndexPath& indexPath : indexPaths)
        if (const JsonValue* record = recordAt(indexPath.row))
            VideoRow::prefetchThumbnail(tableView, *record, rowSource_);
}

void FeaturedViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    const JsonValue* record = recordAt(indexPath.row);
    std::string identifier;
    if (record)
        identifier = VideoRecord(*record, recordKeys()).videoId().value_or("");
    videoPlayer_->playVideo(identifier, view());
}

void FeaturedViewController::useInvidious()
{
    // The backend is switched before the reload, so that the reload asks the new one. Without a
    // context the reload runs with the setting as it is.
    if (ApplicationContext* context = ApplicationContext::shared())
        context->selectInvidiousBackend();
    reloadContent();
}

void FeaturedViewController::clickedButtonAtIndex(AlertView&, int buttonIndex)
{
    // Index 1 is the Invidious button, the one title passed to the alert besides "Ok"; another
    // index changes nothing.
    if (buttonIndex == 1)
        useInvidious();
}

void FeaturedViewController::buttonWasPressed(Button& sender)
{
    // The button sits in the cell's content view; look up the chain for the cell.
    TableViewCell* cell = nullptr;
    for (View* v = sender.superview(); v && !cell; v = v->superview())
        cell = dynamic_cast<TableViewCell*>(v);
    if (!cell)
        return;
    auto indexPath = tableView_->indexPathForCell(cell);
    if (!indexPath)
        return;
    // Stored before the segue starts, because prepareForSegue reads the row from here and is not
    // given it.
    tableIndexPath_ = indexPath;
    performSegueWithIdentifier(kDetailSegue, &sender);
}

void FeaturedViewController::prepareForSegue(StoryboardSegue& segue, Responder* sender)
{
    ViewController::prepareForSegue(segue, sender);
    if (segue.identifier() != kDetailSegue)
        return;
    auto* detail = dynamic_cast<DetailViewController*>(segue.destinationViewController().get());
    if (!detail)
        return;
    detail->setCurrentJSON(std::nullopt);
    // Stays nullopt when no row is stored, when the row is no longer in the list or when its
    // record has no identifier; the detail screen is still filled in and shown.
    std::optional<std::string> videoID;
    if (const JsonValue* record = tableIndexPath_ ? recordAt(tableIndexPath_->row) : nullptr) {
        if (const JsonValue* id = VideoRecord(*record, recordKeys()).detailIdentifier())
            videoID = Json::description(*id);
        // The record is passed by value, so the detail screen keeps its own copy when this list is
        // reloaded.
        detail->setVideoRecord(*record, recordKeys()); // for the star and the channel's Follow
    }
    detail->setCurrentVideoID(std::move(videoID));
    detail->setCurrentVideoDescription(std::string("meep"));
}

} // namespace quill
