/*
 * Runs the command line inside the test process and checks exit codes, both output streams and the
 * settings file left behind. Two tests stand apart from the store: one decides whether arguments
 * belong to a command or to the window, the other checks how the window parses its own. The rest
 * go through run(), which executes one command on a given store and returns its code and texts.
 * Each fixture has its own store path, and results are often read back from the file or through a
 * second store, so a value that exists only in memory does not pass. Exit code 0 means success, 1
 * an absent key and 2 refused arguments.
 */
#include "app/CommandLine.h"
#include "app/WindowMain.h"

#include "CommandOutcome.h"
#include "TestSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quill::test {
namespace {

using ::testing::HasSubstr;

using Outcome = CommandOutcome;

// The caller chooses the store object, so a test can write through one and read through another
// opened on the same file.
Outcome run(const std::vector<std::string>& args, UserDefaults& defaults)
{
    return CommandOutcome::of(args, &defaults);
}

// Counts line ends, so a last line without one is not counted. A result of 1 for a message
// therefore also shows that it ends its line.
std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ---- Which arguments go to the command line rather than the window ----

TEST(CommandLineDispatch, HandlesEveryFirstWordAndHelp)
{
    struct Case {
        std::vector<const char*> argv;
        bool handled;
    };
    // The first argument decides: none, or one starting with a dash, goes to the window, except
    // for --help and -h. Any other word goes to the command line, known or not.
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
        {{"quill", "-platform", "xcb"}, false},
        // A word names a command; a mistyped one is refused there, not taken for the window.
        {{"quill", "Query"}, true},
        {{"quill", "lbrary"}, true},
    };
    for (const auto& c : cases) {
        // Rebuilds what main() receives: writable pointers and a closing null. The cast is needed
        // only for the type, as the texts are literals and must not be written to.
        std::vector<char*> argv;
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        // The count comes from c.argv, since the local argv is one longer because of its closing
        // null.
        EXPECT_EQ(CommandLine::handles(static_cast<int>(c.argv.size()), argv.data()), c.handled)
            << (c.argv.size() > 1 ? c.argv[1] : "(none)");
    }
}

// ---- Help and bad usage ----

class CommandLineTest : public ::testing::Test {
protected:
    // Only the path is set here. The store is opened on first use, so a test can put a file there
    // beforehand.
    void SetUp() override { store_ = TestSettings::makeFolder("command-line") / "defaults.json"; }

    // Opens the store once and then returns the same object, so a test can change the file behind
    // a store that has already been read.
    UserDefaults& defaults()
    {
        if (!defaults_)
            defaults_ = std::make_unique<UserDefaults>(store_);
        return *defaults_;
    }
    // Reads the file directly and not through a store, so it shows what was really saved. A
    // missing file gives an empty text.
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

// Takes the parameter interface alone, because CommandLineTest already derives from
// ::testing::Test and a second such base would be ambiguous.
class CommandLineUsageTest : public CommandLineTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CommandLineUsageTest, ExitStatusAndMessages)
{
    const auto& c = GetParam();
    auto result = run(c.args, defaults());

    EXPECT_EQ(result.code, c.code);
    // An empty expected text matches any output, so the rows for refused arguments get their check
    // for silence in the branch below.
    EXPECT_THAT(result.out, HasSubstr(c.out));
    if (c.code == 2) {
        EXPECT_TRUE(result.out.empty());
        // A refusal is a single line on the error stream, without the usage text after it.
        EXPECT_EQ(lineCount(result.err), 1u) << result.err;
        EXPECT_THAT(result.err, ::testing::StartsWith("quill: "));
    }
    if (c.code == 0) {
        EXPECT_TRUE(result.err.empty()) << result.err;
    }
}

// Asking for help wins over missing arguments: "defaults write --help" exits with 0, while
// "defaults write k" is refused with 2. An absent key is correct usage with nothing to find, hence
// 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineUsageTest,
    ::testing::Values(
        UsageCase{{"--help"}, 0, "Usage: quill"}, UsageCase{{"-h"}, 0, "defaults"},
        UsageCase{{"query", "--help"}, 0, "suggestions"}, UsageCase{{"query", "search", "--help"}, 0, "TEXT"},
        UsageCase{{"defaults", "--help"}, 0, "delete"}, UsageCase{{"defaults", "write", "--help"}, 0, "--json"},
        UsageCase{{"defaults", "read", "-h"}, 0, "KEY"}, UsageCase{{"library", "--help"}, 0, "export"},
        UsageCase{{"library"}, 2, ""}, UsageCase{{"library", "import"}, 2, ""}, UsageCase{{"library", "history", "x"}, 2, ""},
        UsageCase{{}, 2, ""}, UsageCase{{"bogus"}, 2, ""}, UsageCase{{"lbrary"}, 2, ""},
        UsageCase{{"instances"}, 2, ""}, UsageCase{{"query"}, 2, ""}, UsageCase{{"query", "bogus"}, 2, ""},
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

TEST_F(CommandLineTest, AnUnknownCommandIsNamedWithTheKnownOnes)
{
    auto result = run({"lbrary", "export"}, defaults());
    EXPECT_EQ(result.code, 2);
    // The whole message is compared, so adding, renaming or reordering a command means changing
    // this text as well.
    EXPECT_EQ(result.err, "quill: unknown command \"lbrary\" (commands: query, defaults, demo-services, library, instances; see quill --help)\n");
    // Every listed command is one the parser knows.
    for (std::string_view command : CommandLine::kCommands)
        EXPECT_EQ(run({std::string(command), "--help"}, defaults()).code, 0) << command;
}

// The help lists the commands and every option of the window.
TEST_F(CommandLineTest, HelpListsEveryWindowOption)
{
    auto help = run({"--help"}, defaults());
    ASSERT_EQ(help.code, 0);
    // The value names are part of the match, so rewording FILE.png or ROW in the help fails here.
    // The list is kept by hand: a new window option is covered only once it is added.
    for (const char* option : {"--idiom phone|tablet", "--demo", "--signed-in", "--screenshot FILE.png", "--tab N",
                               "--search TEXT", "--select ROW", "--play ID", "query", "defaults", "demo-services"})
        EXPECT_THAT(help.out, HasSubstr(option)) << option;
}

// The window's arguments: its options, and Qt's with their values; any other word is refused.
TEST(WindowArguments, AWordThatIsNoOptionValueIsRefused)
{
    struct Case {
        std::vector<const char*> argv;
        bool accepted;
    };
    // An option takes just one word as its value: in "--select 0 1" the 0 belongs to --select and
    // the 1 is left over, so the line is refused.
    const Case cases[] = {
        {{"quill", "--demo", "--tab", "2", "--select", "0"}, true},
        {{"quill", "--idiom", "phone", "-platform", "xcb", "-style", "fusion"}, true},
        {{"quill", "--demo", "lbrary"}, false},
        {{"quill", "-platform", "xcb", "extra"}, false},
        {{"quill", "--select", "0", "1"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        auto options = WindowMain::parse(int(c.argv.size()), argv.data());
        // The parser reports a refusal through its error text, and an empty one means the
        // arguments were accepted.
        EXPECT_EQ(options.error.empty(), c.accepted) << c.argv.back() << ": " << options.error;
    }
}

TEST_F(CommandLineTest, RefusedWriteLeavesTheStoreAlone)
{
    // The key holds a value first, so a refused write that erased or replaced it would show.
    defaults().setObject("k", JsonValue(5));
    EXPECT_EQ(run({"defaults", "write", "k", "five", "--int"}, defaults()).code, 2);
    // A new store on the same path reads the file, not the memory of the store used above.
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
    // The row's words follow the key, so {"--int", "--", "-7"} runs as "defaults write k --int --
    // -7".
    std::vector<std::string> args = {"defaults", "write", "k"};
    args.insert(args.end(), c.writeArgs.begin(), c.writeArgs.end());

    auto written = run(args, defaults());
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_TRUE(written.out.empty());

    // Read back through a fresh store, as another process would.
    UserDefaults fresh(store_);
    auto read = run({"defaults", "read", "k"}, fresh);
    EXPECT_EQ(read.code, 0);
    // The printed value takes one line whatever its type, lists and objects included.
    EXPECT_EQ(lineCount(read.out), 1u);
    auto printed = Json::parseValue(read.out);
    ASSERT_TRUE(printed) << read.out;
    EXPECT_EQ(*printed, *Json::parseValue(c.read)) << read.out;
    // The kind is compared too, so the check does not depend on whether equality tells a whole
    // number from a fraction of the same value.
    EXPECT_EQ(printed->kind(), Json::parseValue(c.read)->kind()) << read.out;
}

// Without a type option the value is stored as text, so a bare 0 reads back as "0" in quotes. The
// type option may stand before or after the value, and after "--" the word -7 is taken as a value.
INSTANTIATE_TEST_SUITE_P(
    Types, DefaultsWriteTest,
    ::testing::Values(WriteCase{{"0", "--int"}, "0"}, WriteCase{{"0", "--string"}, "\"0\""}, WriteCase{{"0"}, "\"0\""},
                      WriteCase{{"-1", "--int"}, "-1"}, WriteCase{{"--int", "--", "-7"}, "-7"},
                      WriteCase{{"2.5", "--float"}, "2.5"}, WriteCase{{"yes", "--bool"}, "true"},
                      WriteCase{{"0", "--bool"}, "false"},
                      WriteCase{{R"([{"videoId":"a"}])", "--json"}, R"([{"videoId":"a"}])"},
                      WriteCase{{"https://x.test/api/v1"}, "\"https://x.test/api/v1\""},
                      WriteCase{{"café \"quoted\""}, R"("café \"quoted\"")"}));

// A number too large to store is refused with a message that says so, not "is not a whole
// number": beyond 64 bits for any key, beyond 32 bits for defRes (which the launch reads
// with 32). The store keeps what it had.
TEST_F(CommandLineTest, NumbersTooLargeToStoreAreRefusedSayingSo)
{
    // Gives the store known content, which each refused write below must leave exactly as it is.
    ASSERT_EQ(run({"defaults", "write", "defRes", "2", "--int"}, defaults()).code, 0);
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    // 99999999999 fits in 64 bits and is refused only because the key is defRes; -2147483649 is
    // one below the 32-bit minimum. The last row has too many digits as well, but its leading x
    // makes it no number at all, so the message must not speak of size.
    const Case cases[] = {
        {"defRes", "99999999999", "quill: 99999999999 is too large to store for defRes (a whole number from -2147483648 to 2147483647)\n"},
        {"defRes", "-2147483649", "quill: -2147483649 is too large to store for defRes (a whole number from -2147483648 to 2147483647)\n"},
        {"k", "99999999999999999999",
         "quill: 99999999999999999999 is too large to store as a whole number (from -9223372036854775808 to 9223372036854775807)\n"},
        {"k", "x99999999999999999999", "quill: \"x99999999999999999999\" is not a whole number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The "--" ends the options, so the negative value is not read as one.
        auto result = run({"defaults", "write", c.key, "--int", "--", c.value}, defaults());
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(*Json::parse(fileText()), *Json::parse(R"({"defRes":2})"));
    }
    // The largest 32-bit value is itself allowed, and the number refused for defRes above is
    // accepted under another key.
    ASSERT_EQ(run({"defaults", "write", "defRes", "2147483647", "--int"}, defaults()).code, 0);
    ASSERT_EQ(run({"defaults", "write", "other", "99999999999", "--int"}, defaults()).code, 0);
    EXPECT_EQ(*Json::parse(fileText()), *Json::parse(R"({"defRes":2147483647,"other":99999999999})"));
}

TEST_F(CommandLineTest, WriteAndDeleteChangeOnlyTheNamedKey)
{
    {
        // Written before the first call of defaults(), so the store opens on this content.
        std::ofstream out(store_);
        out << R"({"favorites":[{"videoId":"a"}],"backend":0})";
    }
    // Another process's write since this store was read is kept as well.
    UserDefaults& store = defaults();
    {
        std::ofstream out(store_);
        out << R"({"favorites":[{"videoId":"a"}],"backend":0,"other":"x"})";
    }

    // The store was opened before "other" appeared in the file. Saving only what it had in memory
    // would drop that key, so the write has to take in the file's present content.
    ASSERT_EQ(run({"defaults", "write", "defRes", "2", "--int"}, store).code, 0);
    EXPECT_EQ(*Json::parse(fileText()),
              *Json::parse(R"({"favorites":[{"videoId":"a"}],"backend":0,"other":"x","defRes":2})"));

    // Deleting goes by the same rule: one key leaves, and the rest stays, including the one
    // written from outside.
    ASSERT_EQ(run({"defaults", "delete", "backend"}, store).code, 0);
    EXPECT_EQ(*Json::parse(fileText()), *Json::parse(R"({"favorites":[{"videoId":"a"}],"other":"x","defRes":2})"));

    auto all = run({"defaults", "read"}, store);
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(lineCount(all.out), 1u);
    EXPECT_EQ(*Json::parse(all.out), *Json::parse(fileText()));
}

TEST_F(CommandLineTest, ReadOfAnEmptyStoreIsAnEmptyObject)
{
    // No file has been written at this path. Reading the whole store still succeeds, whereas
    // reading one absent key exits with 1.
    auto result = run({"defaults", "read"}, defaults());
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "{}\n");
}

TEST_F(CommandLineTest, AbsentKeyIsReportedOnStderr)
{
    auto result = run({"defaults", "read", "apiEndpoint"}, defaults());
    EXPECT_EQ(result.code, 1);
    // Nothing goes to standard output, so a script that captures the value cannot mistake the
    // message for it.
    EXPECT_TRUE(result.out.empty());
    EXPECT_THAT(result.err, HasSubstr("apiEndpoint"));
}

} // namespace
} // namespace quill::test
