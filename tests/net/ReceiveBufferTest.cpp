#include "net/ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <limits>

namespace quill {
namespace {

TEST(ReceiveBuffer, AppendsChunksKeepsATrailingZeroAndRefusesSizesThatCannotExist)
{
    ReceiveBuffer buffer;
    char first[] = {'a', 'b', 'c'};
    char second[] = {'\0', 'd'};
    EXPECT_EQ(ReceiveBuffer::WriteMemoryCallback(first, 1, 3, &buffer), 3u);
    EXPECT_EQ(ReceiveBuffer::WriteMemoryCallback(second, 2, 1, &buffer), 2u);
    EXPECT_EQ(buffer.bytes(), std::string("abc\0d", 5));
    EXPECT_EQ(buffer.data()[buffer.size()], '\0');

    // size × count, or the grown size, beyond what a block can hold: nothing taken, nothing
    // lost, and libcurl ends the transfer as a write failure.
    constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(ReceiveBuffer::WriteMemoryCallback(first, max / 2, 3, &buffer), 0u);
    EXPECT_EQ(ReceiveBuffer::WriteMemoryCallback(first, 1, max - 2, &buffer), 0u);
    EXPECT_EQ(buffer.bytes(), std::string("abc\0d", 5));
}

TEST(ReceiveBuffer, StaysEmptyUntilSomethingArrives)
{
    ReceiveBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.bytes(), "");
}

} // namespace
} // namespace quill
