#include "platform/foundation/threads/WeakLink.h"
#include "platform/foundation/threads/WeakReferent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quill {
namespace {

struct Target : WeakReferent {
    int value = 7;
};

TEST(WeakLink, BecomesNullAndHearsWhenItsTargetDies)
{
    std::vector<std::string> heard;
    WeakLink<Target> a([&] { heard.push_back("a"); });
    WeakLink<Target> b([&] { heard.push_back("b"); });
    WeakLink<Target> moved([&] { heard.push_back("moved"); });
    auto target = std::make_unique<Target>();
    auto other = std::make_unique<Target>();
    a = target.get();
    b = target.get();
    moved = target.get();
    moved = other.get(); // pointed elsewhere: the first target no longer knows it
    {
        WeakLink<Target> gone;
        gone = target.get(); // a link that dies first leaves nothing behind
    }
    ASSERT_EQ(a->value, 7);

    target.reset();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(moved.get(), other.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));

    // A copy of a target is a target of its own.
    Target copy = *other;
    WeakLink<Target> toCopy;
    toCopy = &copy;
    other.reset();
    EXPECT_EQ(toCopy.get(), &copy);
    EXPECT_EQ(heard.back(), "moved");
}

TEST(WeakLink, AHandlerMayDropOtherLinksToTheDyingTarget)
{
    auto target = std::make_unique<Target>();
    Target* dying = target.get();
    std::optional<WeakLink<Target>> second(std::in_place);
    WeakLink<Target> first([&] {
        (*second) = nullptr;
        second.reset();
        WeakLink<Target> late;
        late = dying; // pointing at a dying target gives a null link
        EXPECT_EQ(late.get(), nullptr);
    });
    first = target.get();
    *second = target.get();
    target.reset();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_FALSE(second);
}

} // namespace
} // namespace quill
