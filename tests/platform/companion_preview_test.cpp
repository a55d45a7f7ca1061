/*
 * Checks how the path of a design leads to its preview. One function only builds the name, one
 * looks for an ordinary file that is there, and one finds what a reader should open, even when
 * that is a folder. The lookups run on real files in a fresh temporary folder for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/companion_preview.h"
#include "support/test_support.h"

namespace rw {
namespace {

TEST(CompanionPreview, NameReplacesTheExtension)
{
#ifdef _WIN32
    EXPECT_EQ(companionPreviewName("C:\\Tracks\\Loop.TD4"), "C:\\Tracks\\Loop.TP4");
    // The dot in the folder's name starts no extension, so Loop has none and .TP4 is added.
    EXPECT_EQ(companionPreviewName("C:\\My.Tracks\\Loop"), "C:\\My.Tracks\\Loop.TP4");
#else
    // Here a colon and a backslash are ordinary characters of a name.
    EXPECT_EQ(companionPreviewName("/t/colon:back\\slash.TD4"), "/t/colon:back\\slash.TP4");
#endif
    EXPECT_EQ(companionPreviewName("/home/me/loop.td4"), "/home/me/loop.TP4");
}

TEST(CompanionPreview, FoundInAnyLetterCaseOfTheExtensionButNotOfTheStem)
{
    const struct {
        std::vector<const char*> files;
        const char* expected; // "" for none
    } cases[] = {
        {{"loop.TP4", "loop.tp4"}, "loop.TP4"},
        {{"loop.tp4"}, "loop.tp4"},
        {{"loop.Tp4", "loop.tP4"}, "loop.Tp4"},
#ifdef _WIN32
        // There letter case never matters, and the name comes as listed.
        {{"Loop.TP4", "LOOP.tp4"}, "Loop.TP4"},
#else
        {{"Loop.TP4", "LOOP.tp4"}, ""},
#endif
        {{"loop.TP4.bak", "loopx.TP4"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const test::TempDir dir;
        // Where letter case is ignored, the second name reopens the first file, and the first
        // spelling stays listed.
        for (const char* name : c.files)
            test::writeFile(dir.file(name), {1});
        const std::string expected = *c.expected ? dir.file(c.expected) : "";
        EXPECT_EQ(findCompanionPreview(dir.file("loop.TD4")), expected) << (c.files.empty() ? "" : c.files[0]);
    }

    const test::TempDir dir;
    std::filesystem::create_directory(dir.file("loop.TP4"));
    EXPECT_EQ(findCompanionPreview(dir.file("loop.TD4")), "") << "a folder is not a preview";
    // To be read, it is found all the same, for the reader to say what it is.
    EXPECT_EQ(companionPreviewToRead(dir.file("loop.TD4")), dir.file("loop.TP4"));
    EXPECT_EQ(companionPreviewToRead(dir.file("none.TD4")), "");
}

} // namespace
} // namespace rw
