#include "FoundationTestSupport.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <thread>

using quill::Json;
using quill::JsonValue;
using quill::UserDefaults;
using quill::test::LogCapture;
using quill::test::TempDir;
using quill::test::permissionsOf;
using quill::test::readAll;
using quill::test::writeAll;

namespace {

// Searching backwards from position 0 can only match at the start, so this is a prefix test. The
// store itself and its lock file do not match.
std::vector<std::string> asideFiles(const TempDir& dir)
{
    std::vector<std::string> found;
    for (const auto& name : dir.entries())
        if (name.rfind("defaults.json.corrupt-", 0) == 0)
            found.push_back(name);
    return found;
}

} // namespace

// The writer goes out of scope before the second instance opens the file, so the types checked
// below come from the JSON on disk and not from memory.
TEST(UserDefaults, KeepsTypesAsWritten)
{
    TempDir dir;
    {
        UserDefaults writer(dir / "defaults.json");
        ASSERT_TRUE(writer.setInteger("zero", 0));
        ASSERT_TRUE(writer.setString("zeroText", "0"));
        ASSERT_TRUE(writer.setBool("flag", true));
        ASSERT_TRUE(writer.setObject("list", *Json::parse(R"(["a","b"])")));
    }
    UserDefaults d(dir / "defaults.json"); // read back from the file

    // Stops the test here if the key is missing, since the next lines dereference the result.
    ASSERT_TRUE(d.objectForKey("zero"));
    EXPECT_TRUE(d.objectForKey("zero")->is_int64());
    EXPECT_TRUE(d.objectForKey("zeroText")->is_string());
    EXPECT_NE(*d.objectForKey("zero"), *d.objectForKey("zeroText"));
    EXPECT_TRUE(d.objectForKey("flag")->is_bool());
    EXPECT_EQ(d.objectForKey("list")->as_array().size(), 2u);

    // Typed reads of another type read as absent.
    EXPECT_EQ(d.stringForKey("zeroText"), "0");
    EXPECT_EQ(d.stringForKey("zero"), std::nullopt);
    EXPECT_EQ(d.stringForKey("list"), std::nullopt);
    EXPECT_EQ(d.stringForKey("missing"), std::nullopt);
    EXPECT_FALSE(d.objectForKey("missing"));
    EXPECT_TRUE(d.boolForKey("flag"));
    EXPECT_FALSE(d.boolForKey("zeroText"));
    EXPECT_FALSE(d.boolForKey("missing"));
}

// 1e999 is past the largest double, about 1.8e308. One such value must neither make the whole file
// count as corrupt nor hide the other keys, and reading it as an integer gives the int64 maximum.
TEST(UserDefaults, ANumberBeyondADoubleKeepsTheFileReadable)
{
    TempDir dir;
    {
        UserDefaults writer(dir / "defaults.json");
        ASSERT_TRUE(writer.setString("backend", "invidious"));
        ASSERT_TRUE(writer.setObject("huge", *Json::parseValue("1e999")));
    }
    UserDefaults d(dir / "defaults.json");
    EXPECT_TRUE(asideFiles(dir).empty());
    EXPECT_EQ(d.stringForKey("backend"), "invidious");
    EXPECT_EQ(d.integerForKey("huge"), std::numeric_limits<std::int64_t>::max());
}

// The expected number is taken from Json::integerValue, so this test ties the two functions
// together and does not fix the result for each text. Every round overwrites the same key, and
// JSON null has to be accepted as a value too.
TEST(UserDefaults, IntegerForKeyFollowsTheIntegerValueRule)
{
    TempDir dir;
    UserDefaults d(dir / "defaults.json");
    const char* values[] = {"2", "-1", "0", "3.9", "\"125\"", "\"12abc\"", "\"abc\"", "true", "[1]", "{}", "null"};
    for (const char* text : values) {
        JsonValue v = *Json::parseValue(text);
        ASSERT_TRUE(d.setObject("defRes", v));
        EXPECT_EQ(d.integerForKey("defRes"), Json::integerValue(v)) << text;
    }
    // With no value to convert, the result is 0, which a caller cannot tell from a stored 0
    // without objectForKey.
    EXPECT_EQ(d.integerForKey("absent"), 0);
}

TEST(UserDefaults, WritesAtomicallyWithPrivateMode)
{
    TempDir dir;
    const auto file = dir / "defaults.json";
    writeAll(file, R"({"kept":"yes"})");
    // Starts from a file that others can read, so the 0600 below shows that a write tightens the
    // mode and does not carry the old one over.
    std::filesystem::permissions(file, std::filesystem::perms(0644));

    UserDefaults d(file);
    ASSERT_TRUE(d.setInteger("backend", 0));
    // Removing a key that is not there counts as success.
    ASSERT_TRUE(d.removeObjectForKey("nothing-there"));

    EXPECT_EQ(permissionsOf(file), 0600u);
    // Both sides are parsed first, so spacing in the file does not matter. The key that was there
    // before the write must survive it.
    EXPECT_EQ(*Json::parse(readAll(file)), *Json::parse(R"({"kept":"yes","backend":0})"));
    // Only the store and its lock file: no temporary file left behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"defaults.json", "defaults.json.lock"}));
}

// A settings file kept elsewhere by a dotfile manager and linked into the configuration
// folder: writes replace the file the links lead to, in its own folder, and the links stay.
TEST(UserDefaults, AStoreThatIsASymbolicLinkStaysALink)
{
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir / "dotfiles");
    fs::create_directories(dir / "config");
    const auto target = dir / "dotfiles" / "quill.json";
    writeAll(target, R"({"kept":"yes"})");
    const auto link = dir / "config" / "defaults.json";
    fs::create_symlink("../dotfiles/quill.json", link); // relative, as dotfile managers make them
    const auto second = dir / "defaults.json";
    fs::create_symlink(link, second); // a chain, absolute
    const auto names = [](const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };

    UserDefaults d(link);
    EXPECT_EQ(d.stringForKey("kept"), "yes");
    ASSERT_TRUE(d.setInteger("backend", 0));
    ASSERT_TRUE(UserDefaults(second).setInteger("defRes", 2));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "../dotfiles/quill.json");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(second)));
    EXPECT_EQ(*Json::parse(readAll(target)), *Json::parse(R"({"kept":"yes","backend":0,"defRes":2})"));
    EXPECT_EQ(permissionsOf(target), 0600u);
    // No temporary file left in either folder.
    EXPECT_EQ(names(dir / "dotfiles"), (std::vector<std::string>{"quill.json"}));
    EXPECT_EQ(names(dir / "config"), (std::vector<std::string>{"defaults.json", "defaults.json.lock"}));

    // An unreadable file behind the link is set aside next to itself; the link stays and
    // the next write makes the file anew.
    writeAll(target, "{oops");
    UserDefaults reread(link);
    EXPECT_TRUE(reread.dictionaryRepresentation().empty());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    ASSERT_TRUE(reread.setString("apiEndpoint", "http://127.0.0.1:1/api/v1"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(*Json::parse(readAll(target)), *Json::parse(R"({"apiEndpoint":"http://127.0.0.1:1/api/v1"})"));
    const auto kept = names(dir / "dotfiles");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(readAll(dir / "dotfiles" / kept[1]), "{oops");

    // Links that lead round in a circle are never replaced.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    LogCapture log;
    EXPECT_FALSE(UserDefaults(dir / "loop-a").setInteger("backend", 0));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "loop-a")));
}

// Neither instance ever synchronizes, so each write has to pick up the other's keys from the file
// under the lock. Writing out only the instance's own copy would drop whatever the other thread
// had added since.
TEST(UserDefaults, ConcurrentWritersInOtherInstancesLoseNoKey)
{
    TempDir dir;
    UserDefaults a(dir / "defaults.json");
    UserDefaults b(dir / "defaults.json"); // both read the (empty) store before writing
    // Being a compile-time constant, it can be used in the lambda without a capture.
    constexpr int kKeys = 40;
    auto writeKeys = [](UserDefaults& d, const std::string& prefix) {
        for (int i = 0; i < kKeys; ++i)
            EXPECT_TRUE(d.setInteger(prefix + std::to_string(i), i));
    };
    std::thread ta(writeKeys, std::ref(a), "a");
    std::thread tb(writeKeys, std::ref(b), "b");
    ta.join();
    tb.join();
    // Also checks removal through an instance whose copy may be older than the last writes of b:
    // only a0 may go.
    ASSERT_TRUE(a.removeObjectForKey("a0"));

    UserDefaults reader(dir / "defaults.json");
    auto all = reader.dictionaryRepresentation();
    // 40 keys from each thread less the removed a0: 2 * 40 - 1 = 79.
    EXPECT_EQ(all.size(), 2u * kKeys - 1);
    EXPECT_FALSE(all.contains("a0"));
    EXPECT_EQ(reader.integerForKey("a39"), 39);
    EXPECT_TRUE(all.contains("b0"));
    EXPECT_EQ(reader.integerForKey("b39"), 39);
}

TEST(UserDefaults, UnparsableFileIsMovedAsideKeptAndReadAsEmpty)
{
    TempDir dir;
    const auto file = dir / "defaults.json";
    // Each is kept in its own aside file, even several within the same second.
    const std::vector<std::string> bad = {"{\"backend\": 0,", "[1,2]", "\"text\"", std::string("\xff\x00{", 3)};
    for (const auto& contents : bad) {
        writeAll(file, contents);
        // A new capture for each round, so a message from an earlier file cannot satisfy the check
        // for this one.
        LogCapture log;
        UserDefaults d(file);
        EXPECT_TRUE(d.dictionaryRepresentation().empty());
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(log.contains("is unreadable; kept as")) << contents;
    }
    auto kept = asideFiles(dir);
    ASSERT_EQ(kept.size(), bad.size());
    std::vector<std::string> keptContents;
    for (const auto& name : kept)
        keptContents.push_back(readAll(dir / name));
    // The order of the aside names need not follow the order of writing, so each content is looked
    // up among all the kept ones.
    for (const auto& contents : bad)
        EXPECT_NE(std::find(keptContents.begin(), keptContents.end(), contents), keptContents.end());

    // A write after a corruption found by another instance keeps that file too.
    UserDefaults d(file);
    ASSERT_TRUE(d.setString("apiEndpoint", "http://127.0.0.1:1/api/v1"));
    writeAll(file, "{oops");
    ASSERT_TRUE(d.setInteger("defRes", 2));
    EXPECT_EQ(asideFiles(dir).size(), bad.size() + 1);
    // apiEndpoint is gone: the corrupt file counted as empty, and the write added its key to that
    // and not to the instance's earlier copy.
    EXPECT_EQ(*Json::parse(readAll(file)), *Json::parse(R"({"defRes":2})"));
}

// A value is refused before it reaches the file if reading it back would fail, because one bad
// entry would make the whole store unreadable at the next start.
TEST(UserDefaults, ValuesThatWouldNotReadBackAreRefusedAndTheFileKept)
{
    TempDir dir;
    UserDefaults d(dir / "defaults.json");
    ASSERT_TRUE(d.setString("backend", "invidious"));
    const std::string before = readAll(dir / "defaults.json");
    LogCapture log;
    // A lone 0xE9 is not valid UTF-8. The next line does the same with the key in place of the
    // value.
    EXPECT_FALSE(d.setString("title", "caf\xe9"));
    EXPECT_FALSE(d.setInteger("\xff", 1));
    // As deep as the reader allows on its own: one level deeper in the file.
    const std::string deepest = std::string(32, '[') + std::string(32, ']');
    ASSERT_TRUE(Json::parseValue(deepest));
    EXPECT_FALSE(d.setObject("deep", *Json::parseValue(deepest)));
    const auto lines = log.lines();
    // One line for each refused write: the title, the key and the nesting.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("not written: the key or value would not read back") != std::string::npos; }),
              3);
    EXPECT_EQ(readAll(dir / "defaults.json"), before);
    // A refused value must not show up in memory either, or this instance would disagree with the
    // file.
    EXPECT_FALSE(d.objectForKey("title"));
    UserDefaults fresh(dir / "defaults.json");
    EXPECT_EQ(fresh.stringForKey("backend"), "invidious");
    EXPECT_TRUE(asideFiles(dir).empty());
}

TEST(UserDefaults, UnwritableFolderFailsWithALogLine)
{
    TempDir dir;
    writeAll(dir / "not-a-folder", "x"); // a file where the folder should be: writes fail, even for root
    LogCapture log;
    UserDefaults d(dir / "not-a-folder" / "defaults.json");
    EXPECT_FALSE(d.setBool("PlayVideoInBackground", true));
    EXPECT_TRUE(log.contains("not written: its lock file could not be opened")); // the first step that fails
    // The failed write leaves no trace in memory.
    EXPECT_FALSE(d.objectForKey("PlayVideoInBackground"));
}

// Failing to read is not the same as finding bad JSON: the contents are unknown, so the write is
// refused and nothing is moved aside.
TEST(UserDefaults, StoreThatCannotBeReadIsNeverReplaced)
{
    TempDir dir;
    const auto file = dir / "defaults.json";
    std::filesystem::create_directory(file); // exists, but reading it fails
    writeAll(file / "inside", "keep");
    LogCapture log;
    UserDefaults d(file);
    EXPECT_FALSE(d.setInteger("backend", 0));
    EXPECT_TRUE(log.contains("could not be read"));
    EXPECT_EQ(readAll(file / "inside"), "keep");
    EXPECT_TRUE(asideFiles(dir).empty());
}

TEST(UserDefaults, SynchronizeSeesAnotherInstancesWrites)
{
    TempDir dir;
    UserDefaults a(dir / "defaults.json");
    UserDefaults b(dir / "defaults.json");
    ASSERT_TRUE(a.setString("apiEndpoint", "x"));
    // The other instance's write stays invisible here until synchronize() reads the file again.
    EXPECT_EQ(b.stringForKey("apiEndpoint"), std::nullopt);
    b.synchronize();
    EXPECT_EQ(b.stringForKey("apiEndpoint"), "x");
}

TEST(UserDefaults, RewritingTheSameValueLeavesTheFileAloneButAnotherTypeIsAChange)
{
    TempDir dir;
    UserDefaults d(dir / "defaults.json");
    ASSERT_TRUE(d.setBool("flag", true));
    ASSERT_TRUE(d.setInteger("n", 1));
    const auto written = std::filesystem::last_write_time(dir / "defaults.json");
    // Replacing a file by renaming another over it changes the inode, because both exist at the
    // same moment and cannot share a number. The modification time, checked as well, would catch a
    // rewrite in place.
    const auto inode = [&] {
        struct stat st {};
        ::stat((dir / "defaults.json").c_str(), &st);
        return st.st_ino;
    };
    const auto before = inode();

    EXPECT_TRUE(d.setBool("flag", true));
    EXPECT_TRUE(d.setInteger("n", 1));
    EXPECT_TRUE(d.removeObjectForKey("missing"));
    EXPECT_EQ(inode(), before); // an atomic write would have replaced the file
    EXPECT_EQ(std::filesystem::last_write_time(dir / "defaults.json"), written);

    // The number 1 and the text "1" differ in type, so this has to be written although they look
    // alike.
    ASSERT_TRUE(d.setString("n", "1"));
    EXPECT_NE(inode(), before);
    EXPECT_TRUE(UserDefaults(dir / "defaults.json").objectForKey("n")->is_string());
}

TEST(UserDefaults, NoWriteWithoutTheLock)
{
    TempDir dir;
    const auto file = dir / "defaults.json";
    writeAll(file, R"({"kept":1})");
    UserDefaults d(file);
    // A folder where the lock file belongs: the lock cannot be opened, by root either.
    std::filesystem::remove(dir / "defaults.json.lock");
    std::filesystem::create_directory(dir / "defaults.json.lock");

    LogCapture log;
    EXPECT_FALSE(d.setString("key", "value"));
    EXPECT_FALSE(d.removeObjectForKey("kept"));

    EXPECT_EQ(readAll(file), R"({"kept":1})"); // untouched
    EXPECT_EQ(d.objectForKey("key"), std::nullopt);
    // A failed removal keeps the key in memory, just as the failed write above adds none.
    EXPECT_EQ(d.objectForKey("kept"), JsonValue(1));
    EXPECT_TRUE(log.contains("settings file " + file.string() + " not written: its lock file could not be opened"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"defaults.json", "defaults.json.lock"}));

    // Reading needs no lock, and never moves a file aside without one.
    writeAll(file, "not json");
    d.synchronize();
    EXPECT_EQ(d.objectForKey("kept"), std::nullopt);
    EXPECT_EQ(readAll(file), "not json");
}

TEST(UserDefaults, StoreWithoutAFileReadsEmptyAndRefusesWrites)
{
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    // A file created by mistake through a relative path would land in this folder, where the check
    // on entries() finds it.
    std::filesystem::current_path(dir.path()); // an empty path must not mean the working folder
    // Braces are needed: with parentheses this line would declare a function.
    UserDefaults d{std::filesystem::path()};
    LogCapture log;
    EXPECT_FALSE(d.setBool("PlayVideoInBackground", true));
    d.synchronize();
    EXPECT_TRUE(d.dictionaryRepresentation().empty());
    EXPECT_TRUE(log.contains("settings not written (neither XDG_CONFIG_HOME nor HOME is set)"));
    EXPECT_TRUE(dir.entries().empty());
    // Must run before the folder is deleted. The checks above are EXPECT and not ASSERT, because a
    // failed ASSERT would return early and leave later tests in the wrong folder.
    std::filesystem::current_path(previous);
}
