/*
 * Checks which folders of an input path are carried over below an output folder: inputFolders
 * gives them for one entry of a PathList, and keptFolders maps to theirs the inputs that need them
 * to be told apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "cli/output_folders.h"

namespace rw::cli {
namespace {

TEST(OutputFolders, AnInputsFoldersAreBelowItsWalkOrAsWrittenWithinTheFolder)
{
    const struct {
        const char* path;
        // How many leading characters to leave out: 2 drops "in" from in/sub/deeper/x.TD4, leaving
        // sub/deeper, and 0 keeps the path as written.
        std::size_t walked;
        const char* folders;
    } cases[] = {
        {"in/sub/deeper/x.TD4", 2, "sub/deeper"},
        {"in/x.TD4", 2, ""},
        {"in//sub/x.TD4", 3, "sub"},
        {"a/b/x.TD4", 0, "a/b"},
        {"x.TD4", 0, ""},
        {"./x.TD4", 0, ""},
        {"/abs/x.TD4", 0, "abs"},
        {"a/./b/x.TD4", 0, "a/b"},
        // Nothing may climb out of -d's folder.
        {"../x/y.TD4", 0, "x"},
        {"a/../../b/x.TD4", 0, "b"},
        {"a/../x.TD4", 0, ""},
#ifdef _WIN32
        {"C:\\t\\a\\x.TD4", 0, "t/a"},
        {"C:x.TD4", 0, ""},
        {"a\\b/x.TD4", 0, "a/b"},
        {"in\\sub/deeper/x.TD4", 6, "deeper"},
#else
        // A backslash is part of a name here.
        {"a\\b/x.TD4", 0, "a\\b"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PathList inputs;
        inputs.add(c.path, c.walked);
        EXPECT_EQ(inputFolders(inputs, 0), c.folders);
    }
}

TEST(OutputFolders, OnlyInputsOfOneNameInDifferentFoldersKeepTheirs)
{
    PathList inputs;
    for (const char* path : {"a/loop.TD4", "b/LOOP.tp4", "a/other.TD4", "c/same.TD4", "c/same.td4", "top.TD4",
                             "d/top.TD4", "e/x/unique.TD4"})
        inputs.add(path);
    // Names match without regard to case or extension. A folder common to both c/same files could
    // not part them, and top.TD4 has none to keep.
    const std::unordered_map<std::string, std::string> expected = {
        {"a/loop.TD4", "a"}, {"b/LOOP.tp4", "b"}, {"d/top.TD4", "d"}};
    EXPECT_EQ(keptFolders(inputs), expected);
}

} // namespace
} // namespace rw::cli
