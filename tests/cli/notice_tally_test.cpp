#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/notice_tally.h"

namespace rw::cli {
namespace {

// Enough distinct notices for the table to grow many times over, some of
// them given again by later designs, once or twice.
TEST(NoticeTally, CountsEachNoticeWithItsFirstDesignInTheOrderFirstGiven)
{
    constexpr std::size_t Distinct = 10000;
    NoticeTally tally;
    for (std::size_t i = 0; i < Distinct; ++i)
        ASSERT_TRUE(tally.add("notice " + std::to_string(i), "first/" + std::to_string(i) + ".TD4")) << i;
    for (std::size_t i = Distinct; i-- > 0;) {
        if (i % 3 == 0) {
            EXPECT_FALSE(tally.add("notice " + std::to_string(i), "again/" + std::to_string(i) + ".TD4")) << i;
        }
        if (i % 9 == 0) {
            EXPECT_FALSE(tally.add("notice " + std::to_string(i), "third/" + std::to_string(i) + ".TD4")) << i;
        }
    }
    const std::vector<NoticeTally::Repeated> repeated = tally.repeated();
    ASSERT_EQ(repeated.size(), (Distinct + 2) / 3);
    for (std::size_t k = 0; k < repeated.size(); ++k) {
        const std::size_t i = 3 * k;
        EXPECT_EQ(repeated[k].firstPath, "first/" + std::to_string(i) + ".TD4");
        EXPECT_EQ(repeated[k].more, i % 9 == 0 ? 2u : 1u);
    }
    // Words that differ only past a shared start are still other words.
    EXPECT_TRUE(tally.add("notice 1x", "x.TD4"));
}

} // namespace
} // namespace rw::cli
