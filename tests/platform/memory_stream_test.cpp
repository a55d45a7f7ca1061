/*
 * Checks that a memory stream reads and writes at one shared position, which each transfer moves
 * on by the bytes it handled. Reading stops at the end of the data, while writing makes the data
 * grow.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/memory_stream.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;

TEST(MemoryStream, ReadAtTheEndDeliversWhatIsThereAndLeavesTheRestOfTheBuffer)
{
    MemoryStream s(Bytes{1, 2, 3});
    s.setPosition(1);
    std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
    EXPECT_EQ(s.read(buffer.data(), buffer.size()), 2u);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{2, 3, 9, 9}));
    EXPECT_EQ(s.position(), 3u);

    // At and past the end nothing is delivered and nothing is overwritten.
    EXPECT_EQ(s.read(buffer.data(), 1), 0u);
    // A position past the end is allowed and is kept as it is; reading there doesn't pull it back.
    s.setPosition(10);
    EXPECT_EQ(s.read(buffer.data(), 1), 0u);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(s.position(), 10u);
}

TEST(MemoryStream, WriteOverwritesInsideAndExtendsPastTheEndWithAZeroGap)
{
    MemoryStream s(Bytes{1, 2, 3});
    s.setPosition(1);
    const std::uint8_t ab[] = {0xA, 0xB};
    s.write(ab, 2);
    EXPECT_EQ(Bytes(s.bytes().begin(), s.bytes().end()), (Bytes{1, 0xA, 0xB}));

    // The data ends at 3 and the write starts at 5, so bytes 3 and 4 become zeros and the size
    // grows to 7.
    s.setPosition(5);
    s.write(ab, 2);
    EXPECT_EQ(Bytes(s.bytes().begin(), s.bytes().end()), (Bytes{1, 0xA, 0xB, 0, 0, 0xA, 0xB}));
    EXPECT_EQ(s.position(), 7u);
}

TEST(MemoryStream, SetSizeKeepsTheHeadOrZeroFillsAndClearEmpties)
{
    MemoryStream s(Bytes{1, 2, 3, 4});
    s.setPosition(4);
    s.setSize(2);
    EXPECT_EQ(Bytes(s.bytes().begin(), s.bytes().end()), (Bytes{1, 2}));
    s.setSize(4);
    EXPECT_EQ(Bytes(s.bytes().begin(), s.bytes().end()), (Bytes{1, 2, 0, 0}));
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.position(), 0u);
}

TEST(MemoryStream, CopyFromTakesTheWholeSourceWhateverItsPosition)
{
    MemoryStream source(Bytes{5, 6, 7});
    source.setPosition(2);
    MemoryStream target(Bytes{1, 1, 1, 1, 1});
    target.copyFrom(source);
    EXPECT_EQ(Bytes(target.bytes().begin(), target.bytes().end()), (Bytes{5, 6, 7}));
    // The position ends up behind the copied bytes, so a write now would append.
    EXPECT_EQ(target.position(), 3u);
}

} // namespace
} // namespace rw
