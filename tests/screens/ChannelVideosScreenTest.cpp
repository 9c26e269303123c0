/*
 * Opens the channel's video screen on the More tab and checks what it makes of the server's
 * answers: rows for a bare list or for an object holding "videos", and the "No videos found" look
 * when there is nothing usable. The tests register the server's answer first, then push the
 * screen, which loads during the push, and read its table back through row() or expectEmptyLook().
 * The last test needs none of this and works on a single table cell.
 */
#include "screens/VideosTableViewController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "screens/AccountScreenFixture.h"
#include "screens/rows/FeaturedTableViewCell.h"
#include "screens/ScreenRecords.h"
#include "screens/rows/VideosTableViewCell.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ImageView.h"

namespace quill::test {
namespace {

class ChannelVideosScreenTest : public AccountScreenFixture {
protected:
    // Launches on backend and pushes the channel screen for channelID onto the More tab.
    VideosTableViewController* open(Backend backend, const std::string& channelID)
    {
        // The catalogue and account settings have to be in place before launch() starts the app on
        // them.
        useAccount(backend);
        launch();
        // A fatal assertion inside launch() returns from launch() alone, so its failure has to be
        // asked for here. Callers check for nullptr before they use the screen.
        if (HasFatalFailure() || !pressTab(MainLayout::kMoreTab))
            return nullptr;
        auto screen = make<VideosTableViewController>();
        // The id is set before the push, because showing the screen is what sends the request.
        screen->setChannelID(channelID);
        push(screen);
        // The caller gets a plain pointer, to be used while the screen stays on the More tab's
        // stack. It is nullptr if another kind of screen ended up on top.
        return moreTop<VideosTableViewController>();
    }

    // Gives nullptr when the table has no cell for row n or the cell is of another class, so tests
    // check the result first.
    static std::shared_ptr<FeaturedTableViewCell> row(VideosTableViewController& s, int n)
    {
        return std::dynamic_pointer_cast<FeaturedTableViewCell>(
            s.tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(n, 0)));
    }

    // The "No videos found" look: the centred, partly transparent label and no separators.
    static void expectEmptyLook(VideosTableViewController& s)
    {
        TableView& table = *s.tableView();
        EXPECT_EQ(table.numberOfRowsInSection(0), 0);
        EXPECT_EQ(table.separatorStyle(), TableViewCellSeparatorStyle::None);
        auto* label = dynamic_cast<Label*>(table.backgroundView().get());
        // This stops the helper before label is dereferenced, but the calling test runs on after
        // it, marked as failed.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "No videos found");
        EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
        EXPECT_DOUBLE_EQ(label->alpha(), 0.6);
    }
};

struct ShapeCase {
    const char* name;
    ScreenFixture::Backend backend;
    bool wrapped; // {"videos": [...], "continuation": ...} rather than the bare list
};

// GoogleTest finds this function by argument type, so it has to stay in the namespace of
// ShapeCase. Failures then print the case's name in place of its bytes.
void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChannelVideosShapeTest : public ChannelVideosScreenTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ChannelVideosShapeTest, ListsTheChannelFromInvidiousWithItsKeysAndPlaysTheTappedRow)
{
    const ShapeCase& c = GetParam();
    std::string list = ScreenRecords::invidiousList(server, 7);
    server.respond("/api/v1/channels/UCchan/videos",
                   FakeResponse::ok(c.wrapped ? R"({"videos":)" + list + R"(,"continuation":"4qmFsgKrCBIYVUNf"})" : list));
    // Only the first and last rows are tapped, so only their lookups get an answer of their own.
    // An empty object is enough, as the test checks that the lookup was made and not that a video
    // plays.
    for (const char* id : {"inv-0", "inv-6"})
        server.respond(std::string("/api/v1/videos/") + id, FakeResponse::ok("{}"));
    VideosTableViewController* s = open(c.backend, "UCchan");
    ASSERT_NE(s, nullptr);

    // One request even for the wrapped answers, whose "continuation" must not make the screen
    // fetch a further page by itself.
    EXPECT_EQ(server.requestCount("/api/v1/channels/UCchan/videos"), 1u);
    TableView& table = *s->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 7);
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow(0, 0))->height(), 90.0);
    EXPECT_EQ(table.backgroundView(), nullptr);
    auto cell = row(*s, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->creatorLabel().text(), "Author 2"); // Invidious keys, whatever the backend
    EXPECT_EQ(cell->durationLabel().text(), "1:03");
    EXPECT_TRUE(log.contains("videosDict = "));

    // The first row plays the first video, the last the last: the player looks it up (in
    // the catalogue of the backend set).
    auto lookedUp = [&](const std::string& id) {
        // The id is searched for anywhere in the target, so the check does not depend on the path
        // a backend uses. Requests under /channels/ are left out because they fetch the list, not
        // a video.
        for (const auto& target : targets())
            if (target.find(id) != std::string::npos && target.find("/channels/") == std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(tapRow(table, 0));
    EXPECT_EQ(s->currentVideoID(), "inv-0");
    EXPECT_TRUE(runUntil([&] { return lookedUp("inv-0"); }));
    settle();
    ASSERT_TRUE(tapRow(table, 6));
    EXPECT_EQ(s->currentVideoID(), "inv-6");
    EXPECT_TRUE(runUntil([&] { return lookedUp("inv-6"); }));
    settle();
    EXPECT_FALSE(table.indexPathForSelectedRow());
    EXPECT_TRUE(alertTexts().empty());
}

// The case names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelVideosShapeTest,
                         ::testing::Values(ShapeCase{"InvidiousList", ScreenFixture::Backend::Invidious, false},
                                           ShapeCase{"InvidiousObject", ScreenFixture::Backend::Invidious, true},
                                           ShapeCase{"WevidiObject", ScreenFixture::Backend::Wevidi, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelVideosScreenTest, NoVideosFoundForAnEmptyOrUnusableAnswer)
{
    struct Case {
        const char* name;
        const char* body;
    };
    // Each case is its own launch: one at a time, in one test, through a fresh screen.
    useAccount();
    launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pressTab(MainLayout::kMoreTab));
    // The four bodies all arrive with a success status. A missing "videos", or one that is an
    // object instead of a list, has to end in the same look as an empty list.
    for (const Case& c : {Case{"empty list", "[]"}, Case{"empty object", R"({"videos":[],"continuation":null})"},
                          Case{"object without videos", R"({"error":"This channel does not exist."})"},
                          Case{"videos not a list", R"({"videos":{"a":1}})"}}) {
        SCOPED_TRACE(c.name);
        server.respond("/api/v1/channels/UCx/videos", FakeResponse::ok(c.body));
        auto screen = make<VideosTableViewController>();
        screen->setChannelID("UCx");
        push(screen);
        expectEmptyLook(*screen);
        // Going back takes the screen off the stack, so the next body meets a new screen pushed
        // from the same place.
        ASSERT_TRUE(pressBack());
    }
    // An error message inside a successful answer counts as having no videos and raises no alert.
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(ChannelVideosScreenTest, AFailedRequestShowsTheClientsAlertThenNoVideosFound)
{
    server.respond("/api/v1/channels/UCgone/videos", FakeResponse::withStatus(500, "{}"));
    VideosTableViewController* s = open(Backend::Invidious, "UCgone");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(server.requestCount("/api/v1/channels/UCgone/videos"), 2u); // the client's retry
    EXPECT_FALSE(visibleAlerts().empty());
    expectEmptyLook(*s);

    // The channel answers again: reloadContent lists it as a first load would.
    ASSERT_TRUE(pressAlertButton("Ok"));
    server.respond("/api/v1/channels/UCgone/videos", FakeResponse::ok(ScreenRecords::invidiousList(server, 3)));
    s->reloadContent();
    // The two failed attempts and one successful one make 3: a good answer is not asked for again.
    EXPECT_EQ(server.requestCount("/api/v1/channels/UCgone/videos"), 3u);
    EXPECT_EQ(s->tableView()->numberOfRowsInSection(0), 3);
    // The reload also has to undo the empty look, bringing the separators back and removing the
    // label behind the rows.
    EXPECT_EQ(s->tableView()->separatorStyle(), TableViewCellSeparatorStyle::SingleLine);
    EXPECT_EQ(s->tableView()->backgroundView(), nullptr);
    ASSERT_NE(row(*s, 1), nullptr);
    EXPECT_EQ(row(*s, 1)->titleLabel().text(), "Video 1");
}

TEST_F(ChannelVideosScreenTest, NoChannelMakesNoRequest)
{
    VideosTableViewController* s = open(Backend::Invidious, "");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(server.requestCount("/api/v1/channels/"), 0u);
    // The screen still has to show the empty look, although no answer ever arrived to trigger it.
    expectEmptyLook(*s);
}

TEST(VideosTableViewCell, ShowsThePlaceholderAgainWhenReused)
{
    auto cell = make<VideosTableViewCell>(TableViewCellStyle::Default, VideosTableViewCell::kReuseIdentifier);
    // Any picture other than "noimage" would do here. It makes the change visible when
    // prepareForReuse() puts the placeholder back.
    cell->videoImage().setImage(Image::imageNamed("info"));
    cell->prepareForReuse();
    EXPECT_EQ(cell->videoImage().image(), Image::imageNamed("noimage"));
}

} // namespace
} // namespace quill::test
