#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/path_list.h"

namespace rw::cli {
namespace {

// Paths whose order is easy to get wrong when each is kept as a folder part
// and a name: one folder's name is a prefix of another's, a name runs on
// where a separator sits in the other path, bytes above 0x7f, no folder at
// all, an empty path, and the same folder met again after another.
const std::vector<std::string> Tricky = {
    "walk/b/z.TD4",   "walk/b.TD4",      "walk/b/a.TD4", "walk/bb/a.TD4", "walk/b",         "x.TD4",
    "walk/b/\xe9.TD4", "walk/b/\x7f.TD4", "",             "walk/a/zz",     "walk/a/z/",      "walk/a/z",
    "/abs/one.TD4",   "C:\\win\\a.TD4",  "C:\\win.TD4",  "walk/b/a.TD4",  "walk/b\\c/d.TD4", "walk/",
};

PathList listOf(const std::vector<std::string>& paths)
{
    PathList list;
    for (const std::string& path : paths)
        list.add(path);
    return list;
}

TEST(PathList, GivesBackEachPathAndOrdersThemByteByByte)
{
    const PathList list = listOf(Tricky);
    ASSERT_EQ(list.size(), Tricky.size());
    for (std::size_t a = 0; a < Tricky.size(); ++a) {
        EXPECT_EQ(list[a], Tricky[a]);
        for (std::size_t b = 0; b < Tricky.size(); ++b)
            EXPECT_EQ(list.before(a, b), Tricky[a] < Tricky[b]) << '"' << Tricky[a] << "\" \"" << Tricky[b] << '"';
    }
}

TEST(PathList, SortsOnlyFromTheIndexGiven)
{
    for (const std::size_t first : {std::size_t(0), std::size_t(5), Tricky.size()}) {
        SCOPED_TRACE(first);
        PathList list = listOf(Tricky);
        list.sortFrom(first);
        std::vector<std::string> expected = Tricky;
        std::sort(expected.begin() + std::ptrdiff_t(first), expected.end());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(list[i], expected[i]) << i;
    }
}

} // namespace
} // namespace rw::cli
