#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "support/png_files.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;

namespace fs = std::filesystem;

class MakePreviewCommand : public ::testing::Test {
protected:
    test::TempDir dir;

    void SetUp() override { test::writeFile(dir.file("game.TD4"), test::readTestData("wooden-simple.TD4")); }
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
};

// The preview written is the picture render draws at the preview's size:
// read back through the preview command, pixel for pixel, in every view.
TEST_F(MakePreviewCommand, WritesThePictureTheRendererDraws)
{
    for (const char* view : {"0", "3"}) {
        SCOPED_TRACE(view);
        fs::remove(dir.file("game.TP4"));
        const auto made = run({"make-preview", "game.TD4", "--view", view});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, "game.TD4 -> game.TP4\n");
        EXPECT_EQ(fs::file_size(dir.file("game.TP4")), 52000u);

        ASSERT_EQ(run({"preview", "game.TP4", "-o", "back.png", "--force"}).status, 0);
        ASSERT_EQ(run({"render", "game.TD4", "--size", "254x200", "--view", view, "-o", "drawn.png", "--force"})
                      .status,
                  0);
        const test::RgbPng back = test::readPng(dir.file("back.png"));
        const test::RgbPng drawn = test::readPng(dir.file("drawn.png"));
        EXPECT_EQ(back.width, 254);
        EXPECT_EQ(back.height, 200);
        EXPECT_TRUE(back.rgb == drawn.rgb) << "the preview is not the rendered track";
    }
    // The two views are different pictures, so the view was heeded.
    run({"render", "game.TD4", "--view", "0", "-o", "zero.png"});
    EXPECT_FALSE(test::readPng(dir.file("zero.png")).rgb == test::readPng(dir.file("drawn.png")).rgb);
}

// The previews in folder by name as listed: where letter case does not
// matter, asking whether "game.TP4" exists finds "game.tp4".
std::vector<std::string> previewsIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".TP4" || entry.path().extension() == ".tp4")
            names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(MakePreviewCommand, ReplacesAPreviewInAnyLetterCaseOnlyWhenForced)
{
    test::writeFile(dir.file("game.tp4"), Bytes{1, 2, 3});
    const auto refused = run({"make-preview", "game.TD4"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("game.tp4: File exists (use --force to replace it)"), std::string::npos)
        << refused.err;
    EXPECT_EQ(test::readFile(dir.file("game.tp4")), (Bytes{1, 2, 3}));
    EXPECT_EQ(previewsIn(dir.path()), std::vector<std::string>{"game.tp4"});

    // Forced, the preview there is the one replaced, in its own spelling.
    const auto forced = run({"make-preview", "game.TD4", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "game.TD4 -> game.tp4\n");
    EXPECT_EQ(fs::file_size(dir.file("game.tp4")), 52000u);
    EXPECT_EQ(previewsIn(dir.path()), std::vector<std::string>{"game.tp4"});
}

TEST_F(MakePreviewCommand, WritesIntoAFolderAndRefusesWhatHasNoTrack)
{
    test::writeFile(dir.file("game.TP4"), Bytes{7}); // beside the design, not in the folder
    test::writeFile(dir.file("notes.TD4"), Bytes{'h', 'i'});
    test::writeFile(dir.file("maze.TD4"), test::encodeDesign(test::gameSized(test::smallDesign({{0, 20}}, {0, 0}))));
    const auto r = run({"make-preview", "game.TD4", "notes.TD4", "maze.TD4", "-d", "out"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "game.TD4 -> out/game.TP4\n");
    EXPECT_NE(r.err.find("notes.TD4"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("maze.TD4: A maze has no track to draw\n"), std::string::npos) << r.err;
    EXPECT_EQ(fs::file_size(dir.file("out/game.TP4")), 52000u);
    EXPECT_FALSE(fs::exists(dir.file("out/notes.TP4")));
    EXPECT_FALSE(fs::exists(dir.file("out/maze.TP4")));
    EXPECT_EQ(test::readFile(dir.file("game.TP4")), Bytes{7});

    const auto again = run({"make-preview", "game.TD4", "-d", "out"});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("File exists"), std::string::npos) << again.err;
}

// --missing gives a preview only to the designs that have none where it
// would go, so that a run over a collection can be repeated as designs are
// added: the second run writes nothing and is no failure.
TEST_F(MakePreviewCommand, MissingLeavesPreviewsThatExistAndASecondRunWritesNothing)
{
    test::writeFile(dir.file("other.TD4"), test::readTestData("wooden-simple.TD4"));
    test::writeFile(dir.file("other.tp4"), Bytes{1, 2, 3});
    const auto first = run({"make-preview", "--missing", "game.TD4", "other.TD4"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "game.TD4 -> game.TP4\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(test::readFile(dir.file("other.tp4")), (Bytes{1, 2, 3}));
    const Bytes made = test::readFile(dir.file("game.TP4"));
    EXPECT_EQ(made.size(), 52000u);

    const auto second = run({"make-preview", "--missing", "game.TD4", "other.TD4"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(test::readFile(dir.file("game.TP4")), made);
    EXPECT_EQ(test::readFile(dir.file("other.tp4")), (Bytes{1, 2, 3}));

    // Into a folder, what counts is the preview in that folder.
    fs::create_directory(dir.file("out"));
    test::writeFile(dir.file("out/other.TP4"), Bytes{4});
    const auto into = run({"make-preview", "--missing", "game.TD4", "other.TD4", "-d", "out"});
    EXPECT_EQ(into.status, 0) << into.err;
    EXPECT_EQ(into.out, "game.TD4 -> out/game.TP4\n");
    EXPECT_EQ(test::readFile(dir.file("out/other.TP4")), Bytes{4});

    // Designs of one name from two folders keep their folders below -d's,
    // so each gets a preview of its own.
    fs::create_directory(dir.file("more"));
    test::writeFile(dir.file("more/game.TD4"), test::readTestData("wooden-simple.TD4"));
    const auto kept = run({"make-preview", "--missing", "game.TD4", "more/game.TD4", "-d", "kept"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "game.TD4 -> kept/game.TP4\nmore/game.TD4 -> kept/more/game.TP4\n");

    // Two designs of one name meeting in one folder still clash: the
    // second does not take the first one's preview for its own.
    // Two folders named side by side, each with the design at its top,
    // leave nothing to tell the two apart by.
    for (const char* folder : {"a", "b"}) {
        fs::create_directory(dir.file(folder));
        test::writeFile(dir.file(std::string(folder) + "/game.TD4"), test::readTestData("wooden-simple.TD4"));
    }
    const auto clash = run({"make-preview", "--missing", "a", "b", "-d", "fresh"});
    EXPECT_EQ(clash.status, 2);
    EXPECT_EQ(clash.out, "a/game.TD4 -> fresh/game.TP4\n");
    EXPECT_NE(clash.err.find("fresh/game.TP4: Already written from another input of the same name"), std::string::npos)
        << clash.err;

    // Leaving previews alone and replacing them cannot both be asked.
    const auto both = run({"make-preview", "--missing", "--force", "game.TD4"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(test::readFile(dir.file("game.TP4")), made);
}

} // namespace
} // namespace rw
