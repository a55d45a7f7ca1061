#include <gtest/gtest.h>

#include "platform/path_names.h"

namespace rw {
namespace {

TEST(PathNames, FileNamePartExtensionAndStem)
{
    const struct {
        const char* path;
        const char* name;
        const char* extension;
        const char* stem;
    } cases[] = {
#ifdef _WIN32
        {"C:\\Tracks\\Loop.TD4", "Loop.TD4", ".TD4", "C:\\Tracks\\Loop"},
        {"C:\\My.Tracks\\Loop", "Loop", "", "C:\\My.Tracks\\Loop"},
        {"C:Loop.td4", "Loop.td4", ".td4", "C:Loop"},
#else
        // Ordinary characters of a name here: two such designs must not
        // end up with one name.
        {"/t/colon:back\\slash.TD4", "colon:back\\slash.TD4", ".TD4", "/t/colon:back\\slash"},
        {"my.tracks\\loop", "my.tracks\\loop", ".tracks\\loop", "my"},
        {"C:loop.td4", "C:loop.td4", ".td4", "C:loop"},
#endif
        {"/home/me/my.tracks/loop", "loop", "", "/home/me/my.tracks/loop"},
        {"/home/me/tracks/loop.v2.TD4", "loop.v2.TD4", ".TD4", "/home/me/tracks/loop.v2"},
        {"loop.TD4", "loop.TD4", ".TD4", "loop"},
        {"/tracks/.hidden", ".hidden", ".hidden", "/tracks/"},
        {"/tracks/", "", "", "/tracks/"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(fileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(withoutExtension(c.path), c.stem) << c.path;
    }
}

// The path inside: the folder as typed, then "/", the same on every system
// (shownPath gives it Windows's separator when printed).
TEST(PathNames, PathInFolderJoinsWithASlashOnlyWhereOneIsMissing)
{
    const struct {
        const char* folder;
        const char* path;
    } cases[] = {
        {"out", "out/loop.bin"},
        {"out/", "out/loop.bin"},
        {"a/b", "a/b/loop.bin"},
        {"", "loop.bin"},
#ifdef _WIN32
        {"C:\\out\\", "C:\\out\\loop.bin"},
        {"C:", "C:loop.bin"},
#else
        {"out\\", "out\\/loop.bin"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathInFolder(c.folder, "loop.bin"), c.path) << c.folder;
}

TEST(PathNames, PathsArePrintedWithTheSystemsOwnSeparator)
{
#ifdef _WIN32
    // Größe: a name outside ASCII is left as it is.
    EXPECT_EQ(shownPath("C:\\Spiele\\Gr\xC3\xB6\xC3\x9F" "e/sub/Loop.TD4"),
              "C:\\Spiele\\Gr\xC3\xB6\xC3\x9F" "e\\sub\\Loop.TD4");
    EXPECT_EQ(shownPath("//server/share/a.TD4"), "\\\\server\\share\\a.TD4");
#else
    // A backslash is a character of a name here.
    EXPECT_EQ(shownPath("/t/back\\slash/Loop.TD4"), "/t/back\\slash/Loop.TD4");
#endif
}

} // namespace
} // namespace rw
