/*
 * Feeds small JSON records to VideoPlayer::chooseStream and checks which address it picks, with no
 * server, session or player involved. The first test walks a table of records, backends and defRes
 * values. The second also passes the address of the instance that answered, which is needed to
 * complete a path-only address. In both, a null expected address means that nothing may be chosen.
 */
#include "playback/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

struct StreamCase {
    const char* name;
    Backend backend;
    // Only zero or non-zero counts, and the backends read it in opposite ways: non-zero takes the
    // second entry on Invidious but the first source on Wevidi.
    int defRes;
    const char* record;
    const char* expected; // nullptr: nothing playable
};

// When the second entry is wanted but is missing or has no address, the first one serves, so a
// single entry answers both settings. Scheme checks ignore case, yet the address is returned as
// written.
const StreamCase kCases[] = {
    {"invidious defRes 1 takes the second entry", Backend::Invidious, 1,
     R"({"formatStreams":[{"url":"http://h/360"},{"url":"http://h/720"}]})", "http://h/720"},
    {"invidious: only zero or non-zero matters", Backend::Invidious, 22,
     R"({"formatStreams":[{"url":"http://h/360"},{"url":"http://h/720"}]})", "http://h/720"},
    {"invidious defRes 0 takes the first entry", Backend::Invidious, 0,
     R"({"formatStreams":[{"url":"https://h/360"},{"url":"http://h/720"}]})", "https://h/360"},
    {"wevidi defRes 1 takes the first source", Backend::Wevidi, 1,
     R"({"sources":[{"source":"http://w/a"},{"source":"http://w/b"}]})", "http://w/a"},
    {"wevidi defRes 0 takes the second source", Backend::Wevidi, 0,
     R"({"sources":[{"source":"http://w/a"},{"source":"http://w/b"}]})", "http://w/b"},
    {"wevidi reads no Invidious keys", Backend::Wevidi, 1,
     R"({"formatStreams":[{"url":"http://h/360"}]})", nullptr},
    {"other backends read the Invidious keys", Backend::Other, 1,
     R"({"formatStreams":[{"url":"http://h/360"},{"url":"http://h/720"}]})", "http://h/720"},
    {"a single entry serves defRes 1 on invidious", Backend::Invidious, 1,
     R"({"formatStreams":[{"url":"http://h/only"}]})", "http://h/only"},
    {"a single source serves defRes 0 on wevidi", Backend::Wevidi, 0,
     R"({"sources":[{"source":"http://w/only"}]})", "http://w/only"},
    {"an entry without an address falls back to the one below", Backend::Invidious, 1,
     R"({"formatStreams":[{"url":"http://h/360"},{"itag":"22"}]})", "http://h/360"},
    {"an empty list", Backend::Invidious, 1, R"({"formatStreams":[]})", nullptr},
    {"no list", Backend::Invidious, 1, R"({"title":"t"})", nullptr},
    {"a list of the wrong type", Backend::Invidious, 1, R"({"formatStreams":{"url":"http://h/x"}})", nullptr},
    {"not an object", Backend::Invidious, 1, R"([{"url":"http://h/x"}])", nullptr},
    {"a file address", Backend::Invidious, 0, R"({"formatStreams":[{"url":"file:///etc/passwd"}]})", nullptr},
    {"an address without a scheme", Backend::Invidious, 0, R"({"formatStreams":[{"url":"//h/360"}]})", nullptr},
    {"a scheme alone", Backend::Invidious, 0, R"({"formatStreams":[{"url":"http://"}]})", nullptr},
    {"an upper-case scheme", Backend::Invidious, 0, R"({"formatStreams":[{"url":"HTTPS://h/360"}]})", "HTTPS://h/360"},
};

TEST(StreamChoiceTest, ChoosesByBackendAndDefResTakingTheNearestEntryBelowAndOnlyWebAddresses)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto record = Json::parse(c.record);
        // Every row is valid JSON, even those of the wrong shape, so a parse failure here means a
        // mistyped row.
        ASSERT_TRUE(record);
        auto choice = VideoPlayer::chooseStream(*record, c.backend, c.defRes);
        if (c.expected) {
            ASSERT_TRUE(choice.url);
            EXPECT_EQ(*choice.url, c.expected);
        } else {
            // The streamed value is evaluated only when the expectation fails, that is, when there
            // is an address to print. A refusal must also give a reason in problem.
            EXPECT_FALSE(choice.url) << *choice.url;
            EXPECT_FALSE(choice.problem.empty());
        }
    }
}

// Only the origin of the base is used: its own path is dropped and the stream's path and query
// follow the port directly. A full web address ignores the base, and a base does not make a file
// address acceptable.
TEST(StreamChoiceTest, APathOnlyAddressIsTheAnsweringInstancesAndNothingElseChanges)
{
    struct Case {
        const char* url;
        const char* base;
        const char* expected; // nullptr: nothing playable
    };
    const Case cases[] = {
        {"/latest_version?id=abc&itag=22&local=true", "http://127.0.0.1:9/api/v1",
         "http://127.0.0.1:9/latest_version?id=abc&itag=22&local=true"},
        {"/videoplayback?id=1", "", nullptr}, // no instance named: as before
        {"https://cdn.example/v.mp4", "http://127.0.0.1:9/api/v1", "https://cdn.example/v.mp4"},
        {"file:///etc/passwd", "http://127.0.0.1:9/api/v1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The record has one entry and defRes is 0, so the choice of entry plays no part here.
        JsonValue record = JsonObject{{"formatStreams", JsonArray{JsonObject{{"url", c.url}}}}};
        auto choice = VideoPlayer::chooseStream(record, Backend::Invidious, 0, c.base);
        // Comparing optionals covers both outcomes in one line. The null check comes first because
        // a std::string must not be built from a null pointer.
        EXPECT_EQ(choice.url, c.expected ? std::optional<std::string>(c.expected) : std::nullopt);
    }
}

} // namespace
} // namespace quill
