// The Windows file layer: UTF-16 names, devices and pipes told apart before
// anything is read, and the same all-or-nothing writes as on POSIX systems.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/file_io.h"
#include "platform/native_path.h"
#include "support/file_layer_checks.h"
#include "support/test_support.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::bytesOf;
using test::failureOf;
using test::listing;

// Joined with "/" on Windows too. Tests compare failure->path() with this string, so the file
// layer has to report a path exactly as it was handed in.
std::string inside(const test::TempDir& dir, const std::string& name) { return utf8Path(dir.path()) + "/" + name; }

TEST(FileIoWindows, NamesOutsideAsciiAreWrittenReadAndListedAsGiven)
{
    const test::TempDir dir;
    // The name is UTF-8 spelled in escapes, so the source file's own encoding plays no part. The
    // listing must give back the same bytes.
    const std::string name = "Loop \xC3\xBC\xC3\xA9 \xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97.TD4"; // ü é ループ
    const std::string path = inside(dir, name);

    writeFileAtomically(path, bytesOf("first"));
    // The second write meets an existing target, so creating and replacing are both covered. The
    // listing that follows shows that neither left a temporary file behind.
    writeFileAtomically(path, bytesOf("second design"));

    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{name});
    EXPECT_EQ(readFileCapped(path, MaxInputFileSize), bytesOf("second design"));
    // The new text is shorter than the old. Without cutting the file to length first, "third" over
    // "second design" would read back as "thirdd design".
    writeFileInPlace(path, bytesOf("third"));
    EXPECT_EQ(readFileCapped(path, MaxInputFileSize), bytesOf("third"));
}

TEST(FileIoWindows, RefusesWhatIsNotARegularFileWithoutReadingIt)
{
    const test::TempDir dir;
    fs::create_directory(dir.path() / "folder.TD4");
    // A pipe with no one writing to it: reading it would wait for ever.
    const std::wstring pipeName = L"\\\\.\\pipe\\ridewright-test-" + std::to_wstring(test::processId());
    // Outbound means that a client may open the pipe for reading, so opening it would succeed and
    // only the check of its kind stops the read. The process id in the name keeps test runs at the
    // same time apart.
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 0, 0,
                                         0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {inside(dir, "folder.TD4"), "Not a regular file (a folder)"},
        {"NUL", "Not a regular file (a device)"},
        {utf8Path(fs::path(pipeName)), "Not a regular file (a named pipe)"},
        {inside(dir, "missing.TD4"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto failure = failureOf([&] { (void)readFileCapped(c.path, MaxInputFileSize); });
        ASSERT_TRUE(failure) << c.path;
        // Whether a path is missing or is the wrong kind of thing, reading reports Kind::Open; the
        // reason alone tells the two apart.
        EXPECT_EQ(failure->kind(), FileError::Kind::Open);
        EXPECT_EQ(failure->path(), c.path);
        EXPECT_EQ(failure->reason(), c.reason) << c.path;
    }
    // Only the folder and the device are tried for writing; a missing file is no error there,
    // since writing creates it. Both ways of writing must refuse in the words that reading uses,
    // but as Kind::Create.
    for (const auto& c : {cases[0], cases[1]}) {
        for (const bool inPlace : {false, true}) {
            const auto failure = failureOf([&] {
                inPlace ? writeFileInPlace(c.path, bytesOf("design")) : writeFileAtomically(c.path, bytesOf("design"));
            });
            ASSERT_TRUE(failure) << c.path << inPlace;
            EXPECT_EQ(failure->kind(), FileError::Kind::Create);
            EXPECT_EQ(failure->reason(), c.reason) << c.path << inPlace;
        }
    }
    // The pipe's name exists only while a handle to it is open, so it is closed after the last
    // case that uses it.
    CloseHandle(pipe);
    // Neither a temporary file beside the folder nor the missing file may have come into being
    // through the refused calls.
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"folder.TD4"});
}

TEST(FileIoWindows, RefusesAFileOverTheCapBeforeReadingIt)
{
    const test::TempDir dir;
    const std::string path = inside(dir, "big.TD4");
    writeFileAtomically(path, Bytes(2000, 7));
    // The cap is inclusive: 2,000 bytes pass a cap of 2,000 and fail one of 1,999.
    EXPECT_EQ(readFileCapped(path, 2000).size(), 2000u);
    const auto failure = failureOf([&] { (void)readFileCapped(path, 1999); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason(), "File too large (2,000 bytes; at most 1,999 are read)");
}

TEST(FileIoWindows, AWriteIntoAMissingFolderFailsAndLeavesNothing)
{
    const test::TempDir dir;
    // The folder in the middle of the path does not exist, and the write must not create it. The
    // failure names the target, not a temporary file.
    const std::string path = inside(dir, "no-such-folder/loop.TD4");
    const auto failure = failureOf([&] { writeFileAtomically(path, bytesOf("design")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path(), path);
    EXPECT_EQ(failure->reason(), "No such file or directory");
    EXPECT_TRUE(listing(dir.path()).empty());
}

// The hook is given nothing but an index, so the path it blocks travels through this variable. Set
// it before the write starts.
std::string pathToBlock;

void blockTheSecondTarget(std::size_t index)
{
    // Indexes count from 0 in the order of the files. At 1 the first file is already in its place,
    // and a folder under the second name makes that replacement fail.
    if (index == 1)
        fs::create_directory(nativePath(pathToBlock));
}

TEST(FileIoWindows, TheFirstFileIsPutBackWhenTheSecondCannotReplaceItsTarget)
{
    // The hook is global. Clearing it in a destructor also covers an ASSERT that leaves the test
    // early, so later tests never run with it.
    struct HookReset {
        ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
    } reset;
    file_io_hooks::beforeReplacing = blockTheSecondTarget;

    // Undoing has two forms: an earlier design gets its old content back, while a design that was
    // new has to disappear again.
    for (const bool designExists : {true, false}) {
        // A fresh folder for each pass, because the hook leaves a folder named loop.TP4 behind and
        // can't create it twice.
        const test::TempDir dir;
        const std::string design = inside(dir, "loop.TD4");
        const std::string preview = inside(dir, "loop.TP4");
        pathToBlock = preview;
        if (designExists)
            writeFileAtomically(design, bytesOf("old design"));

        const Bytes newDesign = bytesOf("new design");
        const Bytes newPreview = bytesOf("new preview");
        const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};
        const auto failure = failureOf([&] { writeFilesAtomically(files); });

        ASSERT_TRUE(failure) << designExists;
        // The failure belongs to the file that could not be replaced, not to the one that was
        // undone.
        EXPECT_EQ(failure->path(), preview);
        if (designExists) {
            EXPECT_EQ(readFileCapped(design, MaxInputFileSize), bytesOf("old design"));
            // Here loop.TP4 is the folder made by the hook. Any further name would be a temporary
            // or set-aside file left over.
            EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4"}));
        } else {
            EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"loop.TP4"});
        }
    }
}

// A second path for the hook below, to be set before the write just as pathToBlock is.
std::string designToBlock;

// As above, and the design just put in place gives way to a folder too, so
// that it cannot be undone either.
void blockBothTargets(std::size_t index)
{
    if (index != 1)
        return;
    fs::create_directory(nativePath(pathToBlock));
    // The file must go first, as a folder can't be created over it. At this moment it is the new
    // design; the old one already lies aside under another name and isn't touched.
    fs::remove(nativePath(designToBlock));
    fs::create_directory(nativePath(designToBlock));
}

TEST(FileIoWindows, WhatCannotBePutBackIsNamedAndAnEarlierFileIsKept)
{
    struct HookReset {
        ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
    } reset;
    file_io_hooks::beforeReplacing = blockBothTargets;

    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    for (const bool designExists : {true, false}) {
        const test::TempDir dir;
        const std::string design = inside(dir, "loop.TD4");
        const std::string preview = inside(dir, "loop.TP4");
        pathToBlock = preview;
        designToBlock = design;
        if (designExists)
            writeFileAtomically(design, bytesOf("old design"));

        const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};
        const auto failure = failureOf([&] { writeFilesAtomically(files); });

        ASSERT_TRUE(failure) << designExists;
        EXPECT_EQ(failure->path(), preview);
        std::vector<std::string> names = listing(dir.path());
        // Both of these names are now folders made by the hook. What remains in the list is
        // whatever the file layer itself left behind.
        std::erase(names, "loop.TD4");
        std::erase(names, "loop.TP4");
        // What the system said comes first, in its own words here.
        const std::string& reason = failure->reason();
        if (designExists) {
            // An ASSERT, since names[0] is read straight after it.
            ASSERT_EQ(names.size(), 1u);
            const std::string kept = inside(dir, names[0]);
            EXPECT_TRUE(reason.ends_with("; the previous " + design + " is kept as " + kept)) << reason;
            // The message is only of use if the named file really holds the old content, so the
            // copy is read back as well.
            EXPECT_EQ(readFileCapped(kept, MaxInputFileSize), bytesOf("old design"));
        } else {
            // There was no earlier design, so there is nothing to keep; the message reports only
            // that the new one is still in the way.
            EXPECT_EQ(names, std::vector<std::string>{});
            EXPECT_TRUE(reason.ends_with("; " + design + " could not be removed again")) << reason;
        }
    }
}

// For a missing path the result is INVALID_FILE_ATTRIBUTES, which has every bit set and would look
// like a read-only file. The tests therefore check the file's content before they look at its
// marks.
DWORD attributesOf(const std::string& path) { return GetFileAttributesW(nativePath(path).c_str()); }

// Sets the whole group of attributes, not just adds to it. A failed ASSERT leaves only this
// function: the test is marked as failed but runs on.
void mark(const std::string& path, DWORD attributes) { ASSERT_TRUE(SetFileAttributesW(nativePath(path).c_str(), attributes)); }

// Read-only files would outlive the temporary folder.
struct MarksCleared {
    std::vector<std::string> paths;
    ~MarksCleared()
    {
        // FILE_ATTRIBUTE_NORMAL stands alone and so takes off all the other marks. The result is
        // ignored, as a path may not exist by then.
        for (const std::string& path : paths)
            SetFileAttributesW(nativePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
};

// As a file's mode on POSIX systems: --force over a read-only design leaves
// a read-only design.
TEST(FileIoWindows, AReplacedFileKeepsItsReadOnlyAndHiddenMarks)
{
    const test::TempDir dir;
    const std::string design = inside(dir, "loop.TD4");
    const std::string preview = inside(dir, "loop.TP4");
    // Declared after dir and so destroyed before it: the marks are gone by the time the folder is
    // removed.
    const MarksCleared cleared{{design, preview}};
    writeFileAtomically(design, bytesOf("old design"));
    writeFileAtomically(preview, bytesOf("old preview"));
    mark(design, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    mark(preview, FILE_ATTRIBUTE_READONLY);

    // Windows refuses to delete or overwrite a read-only file, so the layer has to get past the
    // mark and still leave it on the new file.
    writeFileAtomically(design, bytesOf("new design"));
    EXPECT_EQ(readFileCapped(design, MaxInputFileSize), bytesOf("new design"));
    // Masked, because the system may set other attributes of its own, such as the archive mark.
    EXPECT_EQ(attributesOf(design) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    // Two at once, each kept aside until both are in place.
    const Bytes newerDesign = bytesOf("newer design");
    const Bytes newPreview = bytesOf("new preview");
    const FileToWrite files[] = {{design, newerDesign}, {preview, newPreview}};
    writeFilesAtomically(files);
    EXPECT_EQ(readFileCapped(design, MaxInputFileSize), newerDesign);
    EXPECT_EQ(readFileCapped(preview, MaxInputFileSize), newPreview);
    EXPECT_TRUE(attributesOf(design) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(attributesOf(preview) & FILE_ATTRIBUTE_READONLY);
    // The copies kept aside must be gone too, although they come from read-only files.
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4"}));
}

TEST(FileIoWindows, AReadOnlyFileThatWasNotReplacedKeepsItsMark)
{
    struct HookReset {
        ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
    } reset;
    const test::TempDir dir;
    const std::string design = inside(dir, "loop.TD4");
    const MarksCleared cleared{{design}};
    writeFileAtomically(design, bytesOf("old design"));
    mark(design, FILE_ATTRIBUTE_READONLY);

    // Put back after the file written with it could not be.
    pathToBlock = inside(dir, "loop.TP4");
    file_io_hooks::beforeReplacing = blockTheSecondTarget;
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    // pathToBlock is itself the second target, so the hook and the write are sure to mean the same
    // file.
    const FileToWrite files[] = {{design, newDesign}, {pathToBlock, newPreview}};
    EXPECT_TRUE(failureOf([&] { writeFilesAtomically(files); }));
    // Taken off already here, so that the single write below runs without it; the destructor only
    // matters if the test ends early.
    file_io_hooks::beforeReplacing = nullptr;
    EXPECT_EQ(readFileCapped(design, MaxInputFileSize), bytesOf("old design"));
    EXPECT_TRUE(attributesOf(design) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4"}));

    // Never replaced: another program holds it and lets nobody move it.
    const HANDLE held = CreateFileW(nativePath(design).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The open handle shares reading but not deletion, so the file can be read but not moved or
    // replaced. The failed attempt must leave both the content and the read-only mark as they
    // were.
    const auto failure = failureOf([&] { writeFileAtomically(design, bytesOf("new design")); });
    // Closed before the checks: an ASSERT that left the test first would leave the file held and
    // the temporary folder impossible to remove.
    CloseHandle(held);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason(), "Permission denied");
    EXPECT_EQ(readFileCapped(design, MaxInputFileSize), bytesOf("old design"));
    EXPECT_TRUE(attributesOf(design) & FILE_ATTRIBUTE_READONLY);
}

// Filled by the hook below in the middle of a write and compared once the write has failed.
std::vector<std::string> seenWhileWriting;
std::vector<std::string> seenAfterRemoving;
// The folder the hook lists; it has to be set before the write.
fs::path folderWritten;

// What Ctrl+C does while a save has its temporary files on disk.
void removeThemMidway()
{
    seenWhileWriting = listing(folderWritten);
    removeLiveTemporaryFiles();
    seenAfterRemoving = listing(folderWritten);
}

TEST(FileIoWindows, TheTemporaryFilesBeingWrittenCanBeRemovedAtAnyMoment)
{
    const test::TempDir dir;
    folderWritten = dir.path();
    const std::string design = inside(dir, "loop.TD4");
    writeFileAtomically(design, bytesOf("old design"));

    struct HookReset {
        ~HookReset() { file_io_hooks::afterTemporariesWritten = nullptr; }
    } reset;
    file_io_hooks::afterTemporariesWritten = removeThemMidway;
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    const FileToWrite files[] = {{design, newDesign}, {inside(dir, "loop.TP4"), newPreview}};
    // With its temporary files gone the write can't finish, and it must say so instead of
    // reporting success.
    EXPECT_TRUE(failureOf([&] { writeFilesAtomically(files); }));

    // The old design and two temporary files: both are complete on disk before the first target is
    // replaced.
    EXPECT_EQ(seenWhileWriting.size(), 3u);
    EXPECT_EQ(seenAfterRemoving, std::vector<std::string>{"loop.TD4"});
    // Listed again after the write has ended, as its own tidying up must neither add a file nor
    // take the old design away.
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"loop.TD4"});
    EXPECT_EQ(readFileCapped(design, MaxInputFileSize), bytesOf("old design"));
}

} // namespace
} // namespace rw
