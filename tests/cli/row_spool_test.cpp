#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/row_spool.h"

namespace rw::cli {
namespace {

// Rows come back whole and in order, whatever bytes they hold (a path may
// hold a line break), empty ones too, past the size written at a time, and
// again when asked twice.
TEST(RowSpool, GivesBackEveryRowInOrder)
{
    std::vector<std::string> rows = {"", std::string("a\0b", 3), "line\nbreak", std::string(70000, 'x')};
    for (int i = 0; i < 5000; ++i)
        rows.push_back("row " + std::to_string(i) + std::string(std::size_t(i % 37), '\0'));
    RowSpool spool;
    for (const std::string& row : rows)
        spool.add(row);
    EXPECT_EQ(spool.size(), rows.size());
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> back;
        EXPECT_TRUE(spool.forEach([&](std::string_view row) { back.emplace_back(row); }));
        EXPECT_EQ(back, rows) << "pass " << pass;
    }
#ifndef _WIN32
    // Windows's C library makes its temporary files at the root of the
    // drive, which a user may not write to; elsewhere there is always one.
    EXPECT_TRUE(spool.inFile());
#endif
}

} // namespace
} // namespace rw::cli
