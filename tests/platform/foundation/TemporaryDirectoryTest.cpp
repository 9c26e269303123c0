// The private temporary folder: made unpredictable and private, removed with its contents,
// and reported invalid when it cannot be made.
#include "FoundationTestSupport.h"
#include "platform/foundation/files/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace quill {
namespace {

TEST(TemporaryDirectory, PrivateUniqueFolderRemovedWithEverythingInIt)
{
    test::TempDir parent;
    std::optional<TemporaryDirectory> first(std::in_place, "demo", parent.path().string() + "/");
    TemporaryDirectory second("demo", parent.path().string());
    ASSERT_TRUE(first->isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_NE(first->path(), second.path());
    EXPECT_EQ(std::filesystem::path(first->path()).parent_path(), parent.path());
    EXPECT_EQ(std::filesystem::path(first->path()).filename().string().rfind("demo-", 0), 0u);
    EXPECT_EQ(test::permissionsOf(first->path()), 0700u);
    EXPECT_EQ(first->filePath("defaults.json"), first->path() + "/defaults.json");

    // Contents, a subfolder and a link to something outside.
    test::writeAll(first->filePath("defaults.json"), "{}");
    std::filesystem::create_directory(first->filePath("sub"));
    test::writeAll(first->filePath("sub/file"), "x");
    test::writeAll(parent / "outside", "kept");
    std::filesystem::create_symlink(parent / "outside", first->filePath("link"));
    std::string path = first->path();
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(test::readAll(parent / "outside"), "kept"); // a link's target is not followed
    EXPECT_TRUE(std::filesystem::exists(second.path()));
}

TEST(TemporaryDirectory, InvalidWhenTheParentIsMissing)
{
    test::TempDir parent;
    TemporaryDirectory dir("quill", (parent / "missing").string());
    EXPECT_FALSE(dir.isValid());
    EXPECT_TRUE(dir.path().empty());
    EXPECT_TRUE(parent.entries().empty());
}

} // namespace
} // namespace quill
