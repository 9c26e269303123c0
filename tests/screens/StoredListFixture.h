#pragma once

// The ground of the stored-list screen tests: records of the fixed instance with streams
// that never finish loading (so the engine neither plays nor fails while a test posts the
// finish it wants), and the player and bar state direct playback changes.
#include "support/screens/ScreenFixture.h"

#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBar.h"
#include "platform/ui/navigation/TabBarController.h"
#include "playback/DirectPlayback.h"
#include "playback/MoviePlayerViewController.h"

#include <chrono>
#include <string>

namespace quill::test {

class StoredListFixture : public ScreenFixture {
protected:
    void TearDown() override
    {
        ScreenFixture::TearDown();
        UserDefaults::standardUserDefaults().removeObjectForKey("favorites");
    }

    // An Invidious record of the fixed instance with `adaptive` "adaptiveFormats" entries
    // (entry i at /stream/<id>/<i>), a "formatStreams" entry that must never play, and
    // four thumbnails.
    std::string record(const std::string& id, int adaptive = 5, const std::string& title = "")
    {
        std::string formats;
        for (int i = 0; i < adaptive; ++i) {
            const std::string path = "/stream/" + id + "/" + std::to_string(i);
            FakeResponse hang = FakeResponse::ok("", "video/mp4");
            hang.delay = std::chrono::seconds(60);
            server.respond(path, hang);
            formats += std::string(i ? "," : "") + R"({"itag":)" + std::to_string(i) + R"(,"url":")" + server.url(path) + "\"}";
        }
        std::string thumbs;
        for (int t = 0; t < 4; ++t)
            thumbs += std::string(t ? "," : "") + R"({"url":")" + server.url("/vi/" + id + "/" + std::to_string(t) + ".jpg") + "\"}";
        return R"({"videoId":")" + id + R"(","title":")" + (title.empty() ? "Title " + id : title)
            + R"(","author":"Author )" + id + R"(","lengthSeconds":125,"viewCount":1234,"adaptiveFormats":[)" + formats
            + R"(],"formatStreams":[{"url":")" + server.url("/never.mp4") + R"("}],"videoThumbnails":[)" + thumbs + "]}";
    }
    // Serves record(id) at the fixed instance's record path.
    void serveRecord(const std::string& id, int adaptive = 5)
    {
        server.respond("/api/v1/videos/" + id, FakeResponse::ok(record(id, adaptive)));
    }

    bool barsHidden(std::size_t tab) const
    {
        return navigationController(tab).isNavigationBarHidden() && tabBarController().tabBar().isHidden();
    }
    bool barsShown(std::size_t tab) const
    {
        return !navigationController(tab).isNavigationBarHidden() && !tabBarController().tabBar().isHidden();
    }
    static bool isPresented(DirectPlayback& playback, std::size_t)
    {
        return playback.mp() && playback.mp()->presentingViewController() != nullptr;
    }
    // Posts the player's finish with a reason, as the player would.
    static void finish(DirectPlayback& playback, int reason)
    {
        Notification n{MoviePlayerController::kPlaybackDidFinishNotification, &playback.mp()->moviePlayer(), {}};
        n.userInfo[MoviePlayerController::kPlaybackDidFinishReasonUserInfoKey] = reason;
        NotificationCenter::defaultCenter().post(n);
        settle();
    }
    std::size_t countTargets(const std::string& fragment) const
    {
        std::size_t n = 0;
        for (const auto& t : targets())
            n += t.find(fragment) != std::string::npos;
        return n;
    }
};

} // namespace quill::test
