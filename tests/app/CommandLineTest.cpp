#include "app/CommandLine.h"

#include "TestSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quill::test {
namespace {

using ::testing::HasSubstr;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args, UserDefaults& defaults)
{
    std::ostringstream out, err;
    int code = CommandLine::run(args, out, err, defaults);
    return {code, out.str(), err.str()};
}

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ---- Which arguments go to the command line rather than the window ----

TEST(CommandLineDispatch, HandlesItsCommandsAndHelpOnly)
{
    struct Case {
        std::vector<const char*> argv;
        bool handled;
    };
    const Case cases[] = {
        {{"quill"}, false},
        {{"quill", "query", "trending"}, true},
        {{"quill", "defaults"}, true},
        {{"quill", "demo-services", "approve", "ABCD-EFGH"}, true},
        {{"quill", "library", "history"}, true},
        {{"quill", "--help"}, true},
        {{"quill", "-h"}, true},
        {{"quill", "--demo"}, false},
        {{"quill", "--idiom", "tablet"}, false},
        {{"quill", "Query"}, false},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        EXPECT_EQ(CommandLine::handles(static_cast<int>(c.argv.size()), argv.data()), c.handled)
            << (c.argv.size() > 1 ? c.argv[1] : "(none)");
    }
}

// ---- Help and bad usage ----

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = TestSettings::makeFolder("command-line") / "defaults.json"; }

    UserDefaults& defaults()
    {
        if (!defaults_)
            defaults_ = std::make_unique<UserDefaults>(store_);
        return *defaults_;
    }
    std::string fileText() const
    {
        std::ifstream in(store_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path store_;
    std::unique_ptr<UserDefaults> defaults_;
};

struct UsageCase {
    std::vector<std::string> args;
    int code;
    const char* out; // a text the output must hold; "" for none
};

class CommandLineUsageTest : public CommandLineTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CommandLineUsageTest, ExitStatusAndMessages)
{
    const auto& c = GetParam();
    auto result = run(c.args, defaults());

    EXPECT_EQ(result.code, c.code);
    EXPECT_THAT(result.out, HasSubstr(c.out));
    if (c.code == 2) {
        EXPECT_TRUE(result.out.empty());
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
        EXPECT_THAT(result.err, ::testing::StartsWith("quill: "));
    }
    if (c.code == 0) {
        EXPECT_TRUE(result.err.empty()) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineUsageTest,
    ::testing::Values(
        UsageCase{{"--help"}, 0, "Usage: quill"}, UsageCase{{"-h"}, 0, "defaults"},
        UsageCase{{"query", "--help"}, 0, "suggestions"}, UsageCase{{"query", "search", "--help"}, 0, "TEXT"},
        UsageCase{{"defaults", "--help"}, 0, "delete"}, UsageCase{{"defaults", "write", "--help"}, 0, "--json"},
        UsageCase{{"defaults", "read", "-h"}, 0, "KEY"}, UsageCase{{"library", "--help"}, 0, "export"},
        UsageCase{{"library"}, 2, ""}, UsageCase{{"library", "import"}, 2, ""}, UsageCase{{"library", "history", "x"}, 2, ""},
        UsageCase{{}, 2, ""}, UsageCase{{"bogus"}, 2, ""}, UsageCase{{"query"}, 2, ""}, UsageCase{{"query", "bogus"}, 2, ""},
        UsageCase{{"query", "video"}, 2, ""}, UsageCase{{"query", "trending", "extra"}, 2, ""},
        UsageCase{{"query", "search", "a", "b"}, 2, ""}, UsageCase{{"defaults"}, 2, ""},
        UsageCase{{"defaults", "remove", "k"}, 2, ""}, UsageCase{{"defaults", "write", "k"}, 2, ""},
        UsageCase{{"defaults", "delete"}, 2, ""}, UsageCase{{"defaults", "read", "a", "b"}, 2, ""},
        UsageCase{{"defaults", "write", "k", "1", "--int", "--bool"}, 2, ""},
        UsageCase{{"defaults", "write", "k", "1", "--hex"}, 2, ""},
        // A value that does not fit its type.
        UsageCase{{"defaults", "write", "k", "x", "--int"}, 2, ""},
        UsageCase{{"defaults", "write", "k", "maybe", "--bool"}, 2, ""},
        UsageCase{{"defaults", "write", "k", "{", "--json"}, 2, ""},
        // Absent keys.
        UsageCase{{"defaults", "read", "absent"}, 1, ""}, UsageCase{{"defaults", "delete", "absent"}, 1, ""}));

TEST_F(CommandLineTest, RefusedWriteLeavesTheStoreAlone)
{
    defaults().setObject("k", JsonValue(5));
    EXPECT_EQ(run({"defaults", "write", "k", "five", "--int"}, defaults()).code, 2);
    EXPECT_EQ(UserDefaults(store_).objectForKey("k"), JsonValue(5));
}

// ---- defaults read / write / delete ----

struct WriteCase {
    std::vector<std::string> writeArgs; // after "defaults write k"
    const char* read;                   // the JSON value "defaults read k" prints
};

class DefaultsWriteTest : public CommandLineTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(DefaultsWriteTest, WrittenValueKeepsItsType)
{
    const auto& c = GetParam();
    std::vector<std::string> args = {"defaults", "write", "k"};
    args.insert(args.end(), c.writeArgs.begin(), c.writeArgs.end());

    auto written = run(args, defaults());
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_TRUE(written.out.empty());

    // Read back through a fresh store, as another process would.
    UserDefaults fresh(store_);
    auto read = run({"defaults", "read", "k"}, fresh);
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(lineCount(read.out), 1u);
    auto printed = Json::parseValue(read.out);
    ASSERT_TRUE(printed) << read.out;
    EXPECT_EQ(*printed, *Json::parseValue(c.read)) << read.out;
    EXPECT_EQ(printed->kind(), Json::parseValue(c.read)->kind()) << read.out;
}

INSTANTIATE_TEST_SUITE_P(
    Types, DefaultsWriteTest,
    ::testing::Values(WriteCase{{"0", "--int"}, "0"}, WriteCase{{"0", "--string"}, "\"0\""}, WriteCase{{"0"}, "\"0\""},
                      WriteCase{{"-1", "--int"}, "-1"}, WriteCase{{"--int", "--", "-7"}, "-7"},
                      WriteCase{{"2.5", "--float"}, "2.5"}, WriteCase{{"yes", "--bool"}, "true"},
                      WriteCase{{"0", "--bool"}, "false"},
                      WriteCase{{R"([{"videoId":"a"}])", "--json"}, R"([{"videoId":"a"}])"},
                      WriteCase{{"https://x.test/api/v1"}, "\"https://x.test/api/v1\""},
                      WriteCase{{"café \"quoted\""}, R"("café \"quoted\"")"}));

TEST_F(CommandLineTest, WriteAndDeleteChangeOnlyTheNamedKey)
{
    {
        std::ofstream out(store_);
        out << R"({"favorites":[{"videoId":"a"}],"backend":0})";
    }
    // Another process's write since this store was read is kept as well.
    UserDefaults& store = defaults();
    {
        std::ofstream out(store_);
        out << R"({"favorites":[{"videoId":"a"}],"backend":0,"other":"x"})";
    }

    ASSERT_EQ(run({"defaults", "write", "defRes", "2", "--int"}, store).code, 0);
    EXPECT_EQ(*Json::parse(fileText()),
              *Json::parse(R"({"favorites":[{"videoId":"a"}],"backend":0,"other":"x","defRes":2})"));

    ASSERT_EQ(run({"defaults", "delete", "backend"}, store).code, 0);
    EXPECT_EQ(*Json::parse(fileText()), *Json::parse(R"({"favorites":[{"videoId":"a"}],"other":"x","defRes":2})"));

    auto all = run({"defaults", "read"}, store);
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(lineCount(all.out), 1u);
    EXPECT_EQ(*Json::parse(all.out), *Json::parse(fileText()));
}

TEST_F(CommandLineTest, ReadOfAnEmptyStoreIsAnEmptyObject)
{
    auto result = run({"defaults", "read"}, defaults());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "{}\n");
}

TEST_F(CommandLineTest, AbsentKeyIsReportedOnStderr)
{
    auto result = run({"defaults", "read", "apiEndpoint"}, defaults());
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_THAT(result.err, HasSubstr("apiEndpoint"));
}

} // namespace
} // namespace quill::test
