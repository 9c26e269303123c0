#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using quill::Notification;
using quill::NotificationCenter;

TEST(NotificationCenter, MatchesByNameAndSender)
{
    NotificationCenter center;
    int senderA = 0, senderB = 0;
    std::vector<std::string> heard;
    int observer = 0;
    auto record = [&](const std::string& who) { return [&heard, who](const Notification&) { heard.push_back(who); }; };
    center.addObserver(&observer, "finished", nullptr, record("finished/any"));
    center.addObserver(&observer, "finished", &senderA, record("finished/A"));
    center.addObserver(&observer, "", &senderB, record("any/B"));
    center.addObserver(&observer, "", nullptr, record("any/any"));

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

    center.removeObserver(&observer, "finished"); // only that name, any sender
    heard.clear();
    center.post("finished", &senderB);
    EXPECT_EQ(heard, (std::vector<std::string>{"any/B", "any/any"}));
    center.removeObserver(&observer);
    heard.clear();
    center.post("finished", &senderB);
    EXPECT_TRUE(heard.empty());
}

TEST(NotificationCenter, RemovalDuringPostTakesEffectAtOnce)
{
    NotificationCenter center;
    int first = 0, second = 0, third = 0;
    std::vector<std::string> heard;
    center.addObserver(&first, "n", nullptr, [&](const Notification&) {
        heard.push_back("first");
        center.removeObserver(&first);  // itself, while being called
        center.removeObserver(&second); // a later observer of the same post
        center.addObserver(&second, "n", nullptr, [&](const Notification&) { heard.push_back("second again"); });
    });
    center.addObserver(&second, "n", nullptr, [&](const Notification&) { heard.push_back("second"); });
    center.addObserver(&third, "n", nullptr, [&](const Notification&) { heard.push_back("third"); });

    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    heard.clear();
    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "second again"}));
}

TEST(NotificationCenter, CallsObserversOnThePostingThreadWithUserInfo)
{
    NotificationCenter center;
    int observer = 0;
    std::thread::id calledOn;
    const int* reason = nullptr;
    int reasonValue = -1;
    center.addObserver(&observer, "finish", nullptr, [&](const Notification& n) {
        calledOn = std::this_thread::get_id();
        reason = n.info<int>("reason");
        reasonValue = reason ? *reason : -1;
        EXPECT_EQ(n.info<std::string>("reason"), nullptr); // wrong type: nothing
    });
    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        center.post(Notification{"finish", &observer, {{"reason", 2}}});
    });
    t.join();
    EXPECT_EQ(calledOn, poster);
    EXPECT_EQ(reasonValue, 2);
}
