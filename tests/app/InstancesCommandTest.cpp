/*
 * Runs the instances command inside the test process against local servers and checks its exit
 * status, its table and its JSON. The command is given no store of its own, so each list of
 * instances is first written to the shared settings store and the command started afterwards. The
 * fixture sets up a list with four different outcomes, and tests that need another list replace it
 * through useInstances before they run the command.
 */
#include "app/CommandLine.h"
#include "app/InstancesCommand.h"

#include "CommandOutcome.h"
#include "TestSettings.h"

#include "support/FakeServer.h"
#include "support/RefusingPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace quill::test {
namespace {

using ::testing::HasSubstr;

// The settings hold base addresses ending in /api/v1 while the servers answer on this path, so a
// check only succeeds if the command appends /stats to the base itself.
constexpr const char* kStats = "/api/v1/stats";

// The version is pasted between two raw strings without escaping, so it must not contain quotes or
// backslashes. With "0.20.1" the middle reads "version":"0.20.1","branch":"master".
std::string statsReporting(const std::string& version)
{
    return R"({"version":"2.0","software":{"name":"invidious","version":")" + version
        + R"(","branch":"master"},"openRegistrations":false,"usage":{"users":{"total":1}}})";
}

using Outcome = CommandOutcome;

Outcome run(const std::vector<std::string>& args)
{
    return CommandOutcome::of(args);
}

// A good, a slow, a wrong-version and a dead instance, in that order in the settings.
class InstancesCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        good.respond(kStats, FakeResponse::ok(statsReporting("2.20250517.0")));
        // The same good answer, only held back by 400 ms. The instance listed after it can answer
        // sooner, so rows printed in order of arrival would not match the expected order.
        FakeResponse late = FakeResponse::ok(statsReporting("2.20250517.0"));
        late.delay = kSlowDelay;
        slow.respond(kStats, late);
        old.respond(kStats, FakeResponse::ok(statsReporting("0.20.1")));
        useInstances({good.url("/api/v1"), slow.url("/api/v1"), old.url("/api/v1"), dead.url("/api/v1")});
    }
    static void useInstances(const std::vector<std::string>& bases)
    {
        // The first address is also stored as the single apiEndpoint, so bases must not be empty.
        JsonObject store{{"apiEndpoint", bases.front()}, {"apiEndpoints", JsonArray(bases.begin(), bases.end())}};
        TestSettings::reset(Json::serialize(store));
    }

    static constexpr std::chrono::milliseconds kSlowDelay{400};
    FakeServer good, slow, old;
    RefusingPort dead;
};

TEST_F(InstancesCommandTest, PrintsOneRowPerInstanceInTheListsOrder)
{
    const Outcome o = run({"instances", "check"});

    EXPECT_EQ(o.code, 0) << o.err;
    std::istringstream lines(o.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // One heading and four instances. This has to be an ASSERT, as the lines below index rows
    // directly.
    ASSERT_EQ(rows.size(), 5u) << o.out;
    EXPECT_THAT(rows[0], ::testing::MatchesRegex("INSTANCE +REACHABLE +TIME +VERSION"));
    // MatchesRegex has to match the whole row, so an extra column or trailing blanks fail too. The
    // time varies from run to run and is only checked to be a number.
    EXPECT_THAT(rows[1], ::testing::MatchesRegex(good.url("/api/v1") + " +yes +[0-9]+ ms +2\\.20250517\\.0"));
    EXPECT_THAT(rows[2], ::testing::MatchesRegex(slow.url("/api/v1") + " +yes +[0-9]+ ms +2\\.20250517\\.0"));
    EXPECT_THAT(rows[3], ::testing::MatchesRegex(old.url("/api/v1") + " +yes +[0-9]+ ms +0\\.20\\.1"));
    EXPECT_THAT(rows[4], ::testing::MatchesRegex(dead.url("/api/v1") + " +no \\(no connection\\) +[0-9]+ ms +-"));
    // The columns line up.
    for (const auto& row : rows)
        EXPECT_EQ(row.find_first_not_of(' ', rows[0].find("REACHABLE")), rows[0].find("REACHABLE")) << row;
    // Exactly one request each: a repeated check of the same instance would fail here.
    for (const FakeServer* server : {&good, &slow, &old})
        EXPECT_EQ(server->requestCount(kStats), 1u);
}

TEST_F(InstancesCommandTest, PrintsJsonWithTheAnswerTimes)
{
    const Outcome o = run({"instances", "check", "--json"});

    EXPECT_EQ(o.code, 0) << o.err;
    auto parsed = Json::parse(o.out);
    ASSERT_TRUE(parsed && parsed->is_array()) << o.out;
    const JsonArray& list = parsed->as_array();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].at("instance"), JsonValue(good.url("/api/v1")));
    EXPECT_EQ(list[0].at("reachable"), true);
    EXPECT_EQ(list[0].at("version"), "2.20250517.0");
    // A reachable instance has no problem key at all, whereas an unreachable one keeps its version
    // key with the value null, as list[3] shows below.
    EXPECT_FALSE(list[0].as_object().contains("problem"));
    // Only a lower bound: the time must include the 400 ms delay, but how much more it takes
    // depends on the machine.
    EXPECT_GE(list[1].at("milliseconds").to_number<std::int64_t>(), kSlowDelay.count());
    EXPECT_EQ(list[2].at("version"), "0.20.1");
    EXPECT_EQ(list[3].at("reachable"), false);
    EXPECT_EQ(list[3].at("version"), nullptr);
    EXPECT_EQ(list[3].at("problem"), "no connection");
}

TEST_F(InstancesCommandTest, ExitsOneWhenNoInstanceIsReachableAndTwoWithoutAnAction)
{
    FakeServer broken;
    // This server does answer, but with HTML, and an answer that is no JSON counts as unreachable
    // just like a refused connection. With both instances failing, the exit status becomes 1.
    broken.respond(kStats, FakeResponse::ok("<html>maintenance</html>", "text/html"));
    useInstances({dead.url("/api/v1"), broken.url("/api/v1")});

    const Outcome o = run({"instances", "check", "--json"});
    EXPECT_EQ(o.code, 1);
    auto parsed = Json::parse(o.out);
    ASSERT_TRUE(parsed && parsed->is_array()) << o.out;
    EXPECT_EQ(parsed->as_array()[1].at("problem"), "not JSON");

    // A missing action has a status of its own, 2, so a caller can tell it from a check that found
    // nothing reachable.
    const Outcome bare = run({"instances"});
    EXPECT_EQ(bare.code, 2);
    EXPECT_THAT(bare.err, HasSubstr("instances needs check"));
}

TEST_F(InstancesCommandTest, TimesOutAnInstanceThatNeverAnswers)
{
    FakeServer hanging;
    // The body itself is a good one, so the delay alone can make this check fail.
    FakeResponse never = FakeResponse::ok(statsReporting("1"));
    never.delay = std::chrono::minutes(10); // cut short when the server stops
    hanging.respond(kStats, never);
    useInstances({hanging.url("/api/v1")});

    const Outcome o = run({"instances", "check", "--json", "--timeout", "0.3"});

    EXPECT_EQ(o.code, 1);
    auto parsed = Json::parse(o.out);
    ASSERT_TRUE(parsed && parsed->is_array()) << o.out;
    EXPECT_EQ(parsed->as_array()[0].at("problem"), "time-out");
}

} // namespace
} // namespace quill::test
