// The transaction every system shares: what it does when a file appears
// while it runs, on POSIX systems and on Windows alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/file_layer_checks.h"
#include "support/test_support.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::bytesOf;
using test::failureOf;
using test::listing;

struct HookReset {
    ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
};

std::string appearing;
std::size_t appearingAt = 0;

// Another program's file, made after the check that nothing was there.
void anotherProgramWrites(std::size_t index)
{
    if (index == appearingAt)
        test::writeFile(appearing, bytesOf("theirs"));
}

TEST(AtomicWrite, AFileThatMustBeNewIsNeverReplacedEvenWhenItAppearsAtTheLastMoment)
{
    const HookReset reset;
    file_io_hooks::beforeReplacing = anotherProgramWrites;
    for (const std::size_t at : {0u, 1u}) {
        SCOPED_TRACE(at);
        const test::TempDir dir;
        const std::string design = dir.file("loop.TD4");
        const std::string preview = dir.file("loop.TP4");
        const Bytes newDesign = bytesOf("new design");
        const Bytes newPreview = bytesOf("new preview");
        const FileToWrite files[] = {{design, newDesign, false}, {preview, newPreview, false}};
        appearing = at == 0 ? design : preview;
        appearingAt = at;

        const auto failure = failureOf([&] { writeFilesAtomically(files); });

        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FileError::Kind::Exists);
        EXPECT_EQ(failure->path(), appearing);
        EXPECT_EQ(failure->reason(), "File exists");
        EXPECT_EQ(test::readFile(appearing), bytesOf("theirs"));
        // The design put in place before the preview failed is taken out
        // again, and no temporary file is left.
        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{fs::path(appearing).filename().string()});
    }
}

TEST(AtomicWrite, AFileThatMustBeNewIsRefusedBeforeAnythingIsWrittenWhenItIsThere)
{
    const test::TempDir dir;
    const std::string design = dir.file("loop.TD4");
    test::writeFile(design, bytesOf("theirs"));
    const Bytes bytes = bytesOf("mine");
    const FileToWrite files[] = {{design, bytes, false}};

    const auto failure = failureOf([&] { writeFilesAtomically(files); });

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FileError::Kind::Exists);
    EXPECT_EQ(test::readFile(design), bytesOf("theirs"));
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"loop.TD4"});
}

std::vector<std::string> hiddenFiles(const fs::path& folder)
{
    std::vector<std::string> names = listing(folder);
    std::erase_if(names, [](const std::string& name) { return !name.starts_with(".rw-"); });
    return names;
}

std::size_t killAt = 0;

// The run dies between two renames, as a SIGKILL would have it: nothing of
// its own clean-up runs.
void dieBeforeReplacing(std::size_t index)
{
    if (index == killAt)
        std::_Exit(0);
}

// Where the killed run writes. A death test on Windows runs the test again
// from its start in a new process, so the folder is found there by a name
// of its own, made afresh by each; elsewhere the child is a fork, and any
// fresh folder does.
class CutShortFolder {
public:
    explicit CutShortFolder(std::ptrdiff_t index)
    {
#ifdef _WIN32
        path_ = fs::temp_directory_path() / ("ridewright-cut-short-" + std::to_string(index));
        fs::remove_all(path_);
        fs::create_directories(path_);
#else
        (void)index;
        path_ = own_.path();
#endif
    }
#ifdef _WIN32
    ~CutShortFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
#endif
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
#ifndef _WIN32
    test::TempDir own_;
#endif
    fs::path path_;
};

// A run killed while it replaced a design and its preview leaves them half
// done; the next run over the folder finishes the write when it had begun,
// undoes it when it had not, says which, and leaves nothing hidden behind.
// One death a test: on Windows the child runs the test again from its start.
void killMidGroupThenTidy(std::size_t at, bool previewExisted, bool completed)
{
    const CutShortFolder dir(std::ptrdiff_t(at * 2 + previewExisted));
    const std::string design = dir.file("loop.TD4");
    const std::string preview = dir.file("loop.TP4");
    test::writeFile(design, bytesOf("old design"));
    if (previewExisted)
        test::writeFile(preview, bytesOf("old preview"));
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};
    killAt = at;
    EXPECT_EXIT(
        {
            file_io_hooks::beforeReplacing = dieBeforeReplacing;
            writeFilesAtomically(files);
        },
        testing::ExitedWithCode(0), "");
    ASSERT_FALSE(hiddenFiles(dir.path()).empty()) << "nothing was left to clear";

    const std::vector<TidyNote> notes = tidyFolder(dir.path().string());

    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(fs::path(notes[0].path), fs::path(design));
    EXPECT_EQ(notes[0].text, std::string("An earlier run was cut short while writing loop.TD4 and loop.TP4; ")
                                 + (completed ? "the write was completed, so they are all new"
                                              : "the write was undone, so they are as they were"));
    EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(test::readFile(design), completed ? newDesign : bytesOf("old design"));
    if (completed)
        EXPECT_EQ(test::readFile(preview), newPreview);
    else
        EXPECT_EQ(test::readFile(preview), bytesOf("old preview"));
    EXPECT_EQ(tidyFolder(dir.path().string()).size(), 0u) << "said twice";
}

TEST(AtomicWriteDeathTest, AGroupKilledBetweenItsRenamesIsFinishedByTheNextRun)
{
    killMidGroupThenTidy(1, true, true);
}

TEST(AtomicWriteDeathTest, AGroupKilledBetweenItsRenamesIsFinishedWhenItsPreviewIsNew)
{
    killMidGroupThenTidy(1, false, true);
}

TEST(AtomicWriteDeathTest, AGroupKilledBeforeItsFirstRenameIsUndoneByTheNextRun)
{
    killMidGroupThenTidy(0, true, false);
}

std::string folderToTidy;
std::vector<TidyNote> notesMidway;

void tidyWhileReplacing(std::size_t index)
{
    if (index == 1)
        notesMidway = tidyFolder(folderToTidy);
}

TEST(AtomicWrite, AGroupStillBeingWrittenIsLeftAlone)
{
    const HookReset reset;
    const test::TempDir dir;
    folderToTidy = dir.path().string();
    file_io_hooks::beforeReplacing = tidyWhileReplacing;
    const std::string design = dir.file("loop.TD4");
    const std::string preview = dir.file("loop.TP4");
    test::writeFile(design, bytesOf("old design"));
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};

    writeFilesAtomically(files);

    EXPECT_EQ(notesMidway.size(), 0u);
    EXPECT_EQ(test::readFile(design), newDesign);
    EXPECT_EQ(test::readFile(preview), newPreview);
    EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
}

// Only what the writes' own names are, no folder, and only when old enough
// that no run still writing could own it.
TEST(AtomicWrite, TemporaryFilesLeftByEarlierRunsAreRemovedWhenOld)
{
    const test::TempDir dir;
    const auto make = [&](const std::string& name, bool old) {
        test::writeFile(dir.file(name), bytesOf("x"));
        if (old)
            fs::last_write_time(dir.file(name), fs::file_time_type::clock::now() - std::chrono::hours(2));
    };
    make(".rw-aB3dE6", true);     // a POSIX system's
    make(".rw-abc1234", true);    // Windows'
    make(".rw-fresh1", false);    // a run still writing
    make(".rw-abcde", true);      // too short
    make(".rw-abcdefgh", true);   // too long
    make(".rw-abcdef.txt", true); // another suffix
    make(".rw-abcdef.old", true); // a backup no journal names: the user's
    make("loop.TD4", true);
    fs::create_directory(dir.file(".rw-folder"));
#ifndef _WIN32
    // (Windows' C library cannot set a folder's time.)
    fs::last_write_time(dir.file(".rw-folder"), fs::file_time_type::clock::now() - std::chrono::hours(2));
#endif

    const std::vector<TidyNote> notes = tidyFolder(dir.path().string());

    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(fs::path(notes[0].path), dir.path());
    EXPECT_EQ(notes[0].text, "Removed 2 temporary files (.rw-...) that an earlier run left behind");
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{".rw-abcde", ".rw-abcdef.old", ".rw-abcdef.txt",
                                                             ".rw-abcdefgh", ".rw-folder", ".rw-fresh1",
                                                             "loop.TD4"}));
}

// A journal holds names only; what it names as a run's own temporary or
// backup is a file that run made, never a folder, whatever the journal says.
TEST(AtomicWrite, AJournalThatNamesAFolderLeavesTheFolderWhereItIs)
{
    const test::TempDir dir;
    fs::create_directory(dir.file("tracks"));
    test::writeFile(dir.file("tracks/loop.TD4"), bytesOf("kept"));
    // The first temporary is gone, as if renamed over its target, so the
    // group reads as half done; the second "temporary" is the folder.
    std::string journal = "ridewright journal 1\n";
    for (const char* field : {"loop.TD4", ".rw-gone00", "", "0", "loop.TP4", "tracks", "", "0"}) {
        journal += field;
        journal += '\0';
    }
    test::writeFile(dir.file(".rw-abcdef.journal"), bytesOf(journal));

    (void)tidyFolder(dir.path().string());

    EXPECT_TRUE(fs::is_directory(dir.file("tracks")));
    EXPECT_TRUE(fs::exists(dir.file("tracks/loop.TD4")));
    EXPECT_FALSE(fs::exists(dir.file("loop.TP4")));
}

} // namespace
} // namespace rw
