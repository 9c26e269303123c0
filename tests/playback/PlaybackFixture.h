#pragma once

#include "app/AppDelegate.h"
#include "app/MainLayout.h"
#include "platform/foundation/Json.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/PlayerViewController.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/alerts/ProgressHUD.h"
#include "playback/MoviePlayerViewController.h"
#include "playback/VideoPlayer.h"
#include "support/TestClip.h"
#include "support/TestDependency.h"
#include "support/screens/ScreenFixture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace quill::test {

// The application launched against the loopback catalogue, a session made as a screen
// makes it, the trending tab's navigation controller as the place of presentation, and
// clips on the server: /long.mp4 (30 s) and /short.mp4 (1 s); /garbage.mp4 is no movie.
// serveSeparateStreams adds its picture alone as /picture.mp4 and its sound alone as
// /sound.m4a (as a catalogue's separate streams).
class PlaybackFixture : public ScreenFixture {
protected:
    static void SetUpTestSuite() { setenv("QUILL_MPV_OPTIONS", "vo=null,ao=null", 0); }

    void SetUp() override
    {
        ScreenFixture::SetUp();
        QUILL_SKIP_OR_FAIL_WITHOUT(longClip().ok()) << longClip().problem();
        server.respond("/api/v1/trending", FakeResponse::ok("[]"));
        server.respond("/long.mp4", FakeResponse::ok(longClip().bytes(), "video/mp4"));
        server.respond("/short.mp4", FakeResponse::ok(shortClip().bytes(), "video/mp4"));
        server.respond("/garbage.mp4", FakeResponse::ok(std::string(64 * 1024, '\x5a'), "video/mp4"));
    }

    // Serves /picture.mp4 and /sound.m4a (made on first use).
    void serveSeparateStreams()
    {
        server.respond("/picture.mp4", FakeResponse::ok(separateClip(TestClip::Tracks::PictureOnly).bytes(), "video/mp4"));
        server.respond("/sound.m4a", FakeResponse::ok(separateClip(TestClip::Tracks::SoundOnly).bytes(), "audio/mp4"));
    }

    void TearDown() override
    {
        if (session) {
            if (nav && nav->presentedViewController())
                nav->dismissViewController(false);
            settle();
            session.reset();
        }
        ScreenFixture::TearDown();
    }

    void start(Backend backend = Backend::Invidious, int defRes = 1)
    {
        useCatalogue(backend, defRes);
        launch(Idiom::Phone);
        nav = &navigationController(MainLayout::kTrendingTab);
        AppDelegate::shared()->setNavigationController(nav);
        host = nav->viewControllers().front()->view();
        session = VideoPlayer::create();
    }

    // An Invidious record as the server sends it.
    static std::string invidiousRecord(const std::string& streams, const std::string& more = R"("title":"A title","author":"An author")")
    {
        return R"({"videoId":"abc",)" + more + R"(,"formatStreams":)" + streams + "}";
    }
    std::string stream(const std::string& path) const { return R"({"url":")" + server.url(path) + R"("})"; }

    MoviePlayerController& player() { return session->mp().moviePlayer(); }
    bool isPresented() const { return nav && nav->presentedViewController() == &session->mp(); }
    static bool overlayUp() { return !ProgressHUD::visibleHUDs().empty(); }

    // Plays the video and waits until the player is presented with its length known.
    ::testing::AssertionResult playUntilOpen(const std::string& id)
    {
        session->playVideo(id, host);
        if (!runUntil([&] { return isPresented() && player().duration() > 0; }))
            return ::testing::AssertionFailure() << "the player did not open the stream";
        return ::testing::AssertionSuccess();
    }

    static TestClip& longClip()
    {
        static TestClip clip(30, 10);
        return clip;
    }
    static TestClip& shortClip()
    {
        static TestClip clip(1, 10);
        return clip;
    }
    static TestClip& separateClip(TestClip::Tracks tracks)
    {
        static TestClip picture(30, 10, 0, TestClip::Tracks::PictureOnly);
        static TestClip sound(30, 10, 0, TestClip::Tracks::SoundOnly);
        return tracks == TestClip::Tracks::PictureOnly ? picture : sound;
    }

    NavigationController* nav = nullptr;
    std::shared_ptr<View> host;
    std::shared_ptr<VideoPlayer> session;
};

} // namespace quill::test
