#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/alerts/AlertView.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "screens/InstanceChangeWatch.h"
#include "screens/LoadingLook.h"
#include "screens/rows/VideoRow.h"
#include "settings/Backend.h"

#include <memory>
#include <optional>
#include <string>

namespace quill {

class ActivityIndicatorView;
class ApplicationContext;
class Button;
class Label;
class TableView;
class VideoPlayer;

// The trending screen of the phone layout: the catalogue's trending list, loaded once and
// synchronously when the view loads. A row plays its video; its detail button opens the
// detail screen ("FeaturedDetailPush"). While no list is loaded the screen shows its
// loading look (indicator and "Loading..." over a hidden table); when the load failed (the
// client has shown its alert) a failure text and a "Retry" button, which loads again as
// reloadContent does. After the instance list changed the screen reloads its content when
// it is shown next.
// When Wevidi is selected but its configuration lacks what a request needs, the screen says
// so once, in an alert offering "Use Invidious", and asks Wevidi nothing: its list waits
// under the same text with a "Use Invidious" button. Either button switches the application
// to Invidious and loads the list from it at once. Main thread only.
// FeaturedViewControlleriPad changes the list source, the record keys and the remote-control
// reception.
class FeaturedViewController : public ViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public AlertViewDelegate {
public:
    static constexpr const char* kDetailSegue = "FeaturedDetailPush";
    static constexpr double kRowHeight = 90.0;
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kFailureText = "The trending videos could not be loaded.";
    static constexpr const char* kWevidiNoticeTitle = "Wevidi is not set up";
    static constexpr const char* kUseInvidiousTitle = "Use Invidious";

    FeaturedViewController();
    ~FeaturedViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    // Loads the list again, synchronously; a failure shows the failure look.
    void reloadContent() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue& segue, Responder* sender) override;

    // The detail button's action: remembers its row in tableIndexPath, then opens the
    // detail screen.
    void buttonWasPressed(Button& sender);
    // "Use Invidious": the application turns to Invidious; the list is loaded again from it.
    void useInvidious();
    // The Wevidi notice: its "Use Invidious" (index 1) is useInvidious; "Ok" does nothing.
    void clickedButtonAtIndex(AlertView& alertView, int buttonIndex) override;

    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void prefetchRowsAtIndexPaths(TableView& tableView, const std::vector<IndexPath>& indexPaths) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    // Outlets: the table (strong), the loading indicator and label (held by the view).
    TableView& tableView() const { return *tableView_; }
    std::shared_ptr<ActivityIndicatorView> loadingIndicator() const { return loading_.indicator(); }
    std::shared_ptr<Label> loadingLabel() const { return loading_.label(); }
    // The failure look's button; hidden unless the load failed.
    std::shared_ptr<Button> retryButton() const { return loading_.button(); }

    // The list as loaded: nullopt until loaded, or when the load failed.
    const std::optional<JsonValue>& featuredVideos() const { return featuredVideos_; }
    const std::optional<IndexPath>& tableIndexPath() const { return tableIndexPath_; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return videoPlayer_; }

protected:
    // What differs on the tablet: where the list comes from and whose keys its records have.
    // loadList sets listBase_ when an Invidious instance answered.
    virtual std::optional<JsonValue> loadList();
    virtual Backend recordKeys() const;
    // The catalogue the list came from (scheme://host[:port]), for path-only thumbnails:
    // the Invidious instance that answered, or the Wevidi endpoint.
    std::string listOrigin() const;

    // The API base of the Invidious instance that sent the list.
    std::string listBase_;

private:
    // The load of view loading and of reloadContent: the list, then the table or the failure look.
    void loadFeaturedVideos();
    const JsonValue* recordAt(int row) const;
    std::size_t rowCount() const;

    std::shared_ptr<TableView> tableView_;
    LoadingLook loading_;
    std::optional<JsonValue> featuredVideos_;
    ApplicationContext* delegate_ = nullptr;
    std::shared_ptr<VideoPlayer> videoPlayer_;
    std::optional<IndexPath> tableIndexPath_;
    VideoRow::Source rowSource_{Backend::Invidious, 3, {}};
    bool wevidiNoticeShown_ = false;
    std::unique_ptr<InstanceChangeWatch> instancesWatch_; // from the first load on
};

} // namespace quill
