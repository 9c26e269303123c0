/*
 * Exercises the table of libcurl functions that is loaded at run time: first the shared one, then
 * one made from a library name that can't be found. The shared table must be a single object
 * whichever thread asks first, and its entries must work on a real handle. The failed table must
 * still be callable throughout.
 */
#include "platform/foundation/loading/CurlLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quill {
namespace {

TEST(CurlLibraryTest, SharedTableIsLoadedOnceAndWorksFromAnyThread)
{
    std::vector<const CurlLibrary*> seen(4);
    std::vector<std::thread> threads;
    // The vector has its four slots already, so the references held by the threads stay valid
    // while they write.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &CurlLibrary::shared(); });
    for (auto& thread : threads)
        thread.join();
    for (const CurlLibrary* table : seen)
        EXPECT_EQ(table, &libcurl());

    ASSERT_TRUE(libcurl().loaded);
    CURL* handle = libcurl().easy_init();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(libcurl().easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    long status = -1;
    EXPECT_EQ(libcurl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    // No transfer has run on this handle, so libcurl reports 0. Starting from -1 shows that the
    // call really wrote the value.
    EXPECT_EQ(status, 0);
    libcurl().easy_cleanup(handle);
}

// Without libcurl every entry fails the way libcurl fails without resources: callers take
// their failure paths and nothing crashes.
TEST(CurlLibraryTest, MissingLibraryGivesFailingEntries)
{
    const CurlLibrary table = CurlLibrary::load("libquill-no-such-curl.so.4");
    EXPECT_FALSE(table.loaded);
    EXPECT_EQ(table.easy_init(), nullptr);
    EXPECT_EQ(table.share_init(), nullptr);
    EXPECT_EQ(table.slist_append(nullptr, "Accept: */*"), nullptr);
    EXPECT_EQ(table.easy_setopt(nullptr, CURLOPT_URL, "http://127.0.0.1/"), CURLE_FAILED_INIT);
    EXPECT_EQ(table.easy_perform(nullptr), CURLE_FAILED_INIT);
    long status = 0;
    EXPECT_NE(table.easy_getinfo(nullptr, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_NE(table.share_setopt(nullptr, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS), CURLSHE_OK);
    EXPECT_STRNE(table.easy_strerror(CURLE_FAILED_INIT), "");
    // These return nothing to check. The point is that the entries exist and accept null, since
    // calling through an empty function pointer would crash.
    table.easy_cleanup(nullptr);
    table.easy_reset(nullptr);
    table.slist_free_all(nullptr);
}

} // namespace
} // namespace quill
