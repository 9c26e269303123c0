#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using quill::Notification;
using quill::NotificationCenter;

TEST(NotificationCenter, MatchesByNameAndSenderUntilTheObservationEnds)
{
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> heard;
    auto record = [&](const std::string& who) { return [&heard, who](const Notification&) { heard.push_back(who); }; };
    auto finishedAny = center.addObserver("finished", nullptr, record("finished/any"));
    auto finishedA = center.addObserver("finished", &senderA, record("finished/A"));
    auto anyB = center.addObserver("", &senderB, record("any/B"));
    auto anyAny = center.addObserver("", nullptr, record("any/any"));

    struct Case {
        std::string name;
        const void* sender;
        std::vector<std::string> expected;
    } cases[] = {
        {"finished", &senderA, {"finished/any", "finished/A", "any/any"}},
        {"finished", &senderB, {"finished/any", "any/B", "any/any"}},
        {"finished", nullptr, {"finished/any", "any/any"}},
        {"other", &senderB, {"any/B", "any/any"}},
        {"other", &senderA, {"any/any"}},
    };
    for (const auto& c : cases) {
        heard.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(heard, c.expected) << c.name;
    }

    finishedAny.reset();
    EXPECT_FALSE(finishedAny);
    {
        auto moved = std::move(anyB); // the registration goes with the move, and ends with it
        heard.clear();
        center.post("finished", &senderB);
        EXPECT_EQ(heard, (std::vector<std::string>{"any/B", "any/any"}));
    }
    heard.clear();
    center.post("finished", &senderB);
    EXPECT_EQ(heard, (std::vector<std::string>{"any/any"}));
    anyAny = center.addObserver("", nullptr, record("any/any again")); // assigning ends the old one
    heard.clear();
    center.post("finished", &senderA);
    EXPECT_EQ(heard, (std::vector<std::string>{"finished/A", "any/any again"}));
}

TEST(NotificationCenter, EndingDuringPostTakesEffectAtOnce)
{
    NotificationCenter center;
    NotificationCenter::Observation first, second, third;
    std::vector<std::string> heard;
    first = center.addObserver("n", nullptr, [&](const Notification&) {
        heard.push_back("first");
        first.reset();  // itself, while being called on this thread: no wait
        second.reset(); // a later observer of the same post
        second = center.addObserver("n", nullptr, [&](const Notification&) { heard.push_back("second again"); });
        heard.push_back("first still running");
    });
    second = center.addObserver("n", nullptr, [&](const Notification&) { heard.push_back("second"); });
    third = center.addObserver("n", nullptr, [&](const Notification&) { heard.push_back("third"); });

    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first still running", "third"}));
    heard.clear();
    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "second again"}));
}

TEST(NotificationCenter, CallsObserversOnThePostingThreadWithUserInfo)
{
    NotificationCenter center;
    int sender = 0;
    std::thread::id calledOn;
    int reasonValue = -1;
    auto observation = center.addObserver("finish", nullptr, [&](const Notification& n) {
        calledOn = std::this_thread::get_id();
        const int* reason = n.info<int>("reason");
        reasonValue = reason ? *reason : -1;
        EXPECT_EQ(n.info<std::string>("reason"), nullptr); // wrong type: nothing
    });
    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        center.post(Notification{"finish", &sender, {{"reason", 2}}});
    });
    t.join();
    EXPECT_EQ(calledOn, poster);
    EXPECT_EQ(reasonValue, 2);
}

TEST(NotificationCenter, ObservationMayOutliveItsCenter)
{
    std::optional<NotificationCenter> center(std::in_place);
    int calls = 0;
    auto observation = center->addObserver("n", nullptr, [&](const Notification&) { ++calls; });
    center->post("n");
    center.reset();
    EXPECT_TRUE(observation);
    observation.reset();
    EXPECT_EQ(calls, 1);
}

// Ending an observation on one thread while another thread is inside its callback: the end
// returns only after the call, so what the callback uses may be destroyed right away (ASan
// sees any call that touches the freed state). Each round holds the call in flight until
// the end begins, then watches for a while whether the end returns under it.
TEST(NotificationCenter, EndingWaitsForACallInFlightOnAnotherThread)
{
    using Clock = std::chrono::steady_clock;
    NotificationCenter center;
    std::atomic<bool> stop{false};
    std::atomic<int> inside{0}, endedUnderACall{0};
    std::thread poster([&] {
        while (!stop.load()) {
            center.post("tick");
            std::this_thread::yield(); // leave the center's lock to the ending thread now and then
        }
    });

    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int rounds = 0;
    while (rounds < 200 && Clock::now() < deadline) {
        ++rounds;
        auto state = std::make_unique<std::vector<int>>(64, 0);
        std::atomic<bool> called{false}, ending{false}, ended{false};
        auto observation = center.addObserver("tick", nullptr, [&, data = state.get()](const Notification&) {
            inside.fetch_add(1);
            called.store(true);
            while (!ending.load() && Clock::now() < deadline)
                std::this_thread::yield();
            const auto window = Clock::now() + std::chrono::milliseconds(1);
            while (Clock::now() < window && !ended.load())
                std::this_thread::yield();
            if (ended.load())
                endedUnderACall.fetch_add(1);
            for (int& v : *data)
                ++v;
            inside.fetch_sub(1);
        });
        while (!called.load() && Clock::now() < deadline)
            std::this_thread::yield();
        ending.store(true);
        observation.reset();
        ended.store(true);
        if (inside.load() != 0) {
            ADD_FAILURE() << "the end returned during a call, round " << rounds;
            break;
        }
        state.reset();
    }
    stop.store(true);
    poster.join();
    EXPECT_EQ(endedUnderACall.load(), 0);
    EXPECT_GT(rounds, 0); // as many as the machine allows before the deadline
}
