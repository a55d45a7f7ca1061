#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cli/cli_support.h"
#include "cli/ordered_work.h"

namespace rw::cli {
namespace {

// Work of uneven length, so that later indexes often finish first.
void unevenWork(std::size_t index)
{
    if (index % 7 == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(OrderedWork, DeliversEveryIndexOnceInOrderWithEachSlotHeldByOneIndex)
{
    for (const std::size_t slots : {1u, 3u, 64u}) {
        SCOPED_TRACE(slots);
        constexpr std::size_t Count = 2000;
        std::vector<std::atomic<std::size_t>> owner(slots);
        std::vector<std::size_t> results(slots);
        std::atomic<std::size_t> inFlight{0};
        std::atomic<std::size_t> mostInFlight{0};
        std::atomic<bool> slotShared{false};
        std::vector<std::size_t> delivered;
        runInOrder(
            Count, slots,
            [&](std::size_t index, std::size_t slot) {
                const std::size_t now = ++inFlight;
                for (std::size_t seen = mostInFlight; now > seen && !mostInFlight.compare_exchange_weak(seen, now);)
                    ;
                if (owner[slot].exchange(index + 1) != 0)
                    slotShared = true;
                unevenWork(index);
                results[slot] = index * 3;
                return std::size_t(0);
            },
            [&](std::size_t index, std::size_t slot) {
                EXPECT_EQ(owner[slot].exchange(0), index + 1);
                EXPECT_EQ(results[slot], index * 3);
                delivered.push_back(index);
                --inFlight;
            });
        EXPECT_FALSE(slotShared);
        EXPECT_LE(mostInFlight, slots);
        ASSERT_EQ(delivered.size(), Count);
        for (std::size_t i = 0; i < Count; ++i)
            ASSERT_EQ(delivered[i], i);
    }
}

TEST(OrderedWork, FewSlotsStillKeepEveryThreadAtWork)
{
    if (workerCount() < 2)
        GTEST_SKIP() << "one core: everything runs on the calling thread";
    // As the commands that draw pictures use it: a few slots per core, work
    // much longer than a hand-over. Most files must start while another
    // thread is at work too, not one thread's run of every free slot at a
    // time while the others wait for slots.
    constexpr std::size_t Count = 160;
    std::atomic<std::size_t> atWork{0};
    std::atomic<std::size_t> startedBesideAnother{0};
    runInOrder(
        Count, 4 * workerCount(),
        [&](std::size_t, std::size_t) {
            if (atWork++ > 0)
                ++startedBesideAnother;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --atWork;
            return std::size_t(0);
        },
        [](std::size_t, std::size_t) {});
    EXPECT_GT(startedBesideAnother.load(), Count / 2);
}

TEST(OrderedWork, ResultsWaitingStayWithinTheByteBudget)
{
    if (workerCount() < 2)
        GTEST_SKIP() << "one core: everything runs on the calling thread";
    // Work costs nothing and delivery a little, so without the budget the
    // threads would fill every slot long before their turn comes. The
    // results a file starts beside are those held when it was taken (below
    // the budget), plus those finished since by threads at work: a run's
    // worth each.
    constexpr std::size_t Count = 4000;
    const std::size_t slack = 2 * workerCount() * 16;
    struct Case {
        std::size_t budget;
        std::size_t bytes; // each result's
    };
    for (const Case c : {Case{8, 1}, Case{1, 100}}) {
        SCOPED_TRACE(c.budget);
        std::atomic<std::size_t> finished{0};
        std::atomic<std::size_t> delivered{0};
        std::atomic<std::size_t> mostWaiting{0};
        std::vector<std::size_t> order;
        runInOrder(
            Count, Count,
            [&](std::size_t, std::size_t) {
                const std::size_t waiting = finished - delivered;
                for (std::size_t seen = mostWaiting; waiting > seen && !mostWaiting.compare_exchange_weak(seen, waiting);)
                    ;
                ++finished;
                return c.bytes;
            },
            [&](std::size_t index, std::size_t) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                order.push_back(index);
                ++delivered;
            },
            c.budget);
        // A result larger than the whole budget is still done, one at a time.
        ASSERT_EQ(order.size(), Count);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_LE(mostWaiting.load(), (c.budget + c.bytes - 1) / c.bytes + slack);
    }
}

// The commands' results say what they hold through heldBytes(), and the
// files' loop hands that to the pool: results that each fill the budget
// wait one at a time, plus those being worked on, however many slots there
// are.
TEST(OrderedWork, AResultsHeldBytesReachTheBudget)
{
    if (workerCount() < 2)
        GTEST_SKIP() << "one core: everything runs on the calling thread";
    struct Picture {
        std::size_t heldBytes() const { return HeldBytesBudget; }
    };
    constexpr std::size_t Count = 4000;
    PathList paths;
    for (std::size_t i = 0; i < Count; ++i)
        paths.add(std::to_string(i) + ".TD4");
    std::atomic<std::size_t> finished{0};
    std::atomic<std::size_t> delivered{0};
    std::atomic<std::size_t> mostWaiting{0};
    const int status = forEachFileInOrder<Picture>(
        paths,
        [&](const std::string&) {
            const std::size_t waiting = finished - delivered;
            for (std::size_t seen = mostWaiting; waiting > seen && !mostWaiting.compare_exchange_weak(seen, waiting);)
                ;
            ++finished;
            return Picture{};
        },
        [&](const std::string&, Picture&) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            ++delivered;
            return 0;
        },
        Count);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(delivered.load(), Count);
    EXPECT_LE(mostWaiting.load(), 1 + 2 * workerCount() * 16);
}

TEST(OrderedWork, AThrowingDeliveryStopsTheWorkAndComesOut)
{
    std::atomic<std::size_t> worked{0};
    EXPECT_THROW(runInOrder(
                     100000, 8, [&](std::size_t, std::size_t) { return ++worked, std::size_t(0); },
                     [](std::size_t index, std::size_t) {
                         if (index == 10)
                             throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    // No more than the slots beyond the failed index were started.
    EXPECT_LE(worked.load(), 11u + 8u);
}

} // namespace
} // namespace rw::cli
