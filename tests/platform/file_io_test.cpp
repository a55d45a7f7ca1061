/*
 * Runs the file layer's reads and writes on real files of a POSIX system, and checks the wording
 * of failures as closely as the results. A test prepares files, links or pipes, makes the call,
 * gets its FileError as an optional value from failureOf, and then compares contents, inode, mode
 * and folder listing, the last to show that no temporary file stays behind. Failures and signals
 * in the middle of a write come from file_io_hooks. These are shared by the whole process, so a
 * test either resets its hook through a guard or sets it in a child process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/path_names.h"
#include "support/file_layer_checks.h"
#include "support/test_support.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::bytesOf;
using test::failureOf;
using test::listing;
using namespace std::chrono_literals;

// Follows links, so a link gives the mode and inode of its target. A failed stat is recorded
// without ending the test, and the caller then gets a zeroed struct.
struct stat statOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(FileIo, ReadsARegularFileOfUpToCapBytes)
{
    const test::TempDir dir;
    // The cap is inclusive: with a cap of 16, a file of 16 bytes is read and one of 17 is refused.
    // An empty file is no failure.
    const struct {
        std::size_t size;
        const char* refusal;
    } cases[] = {
        {0, nullptr},
        {16, nullptr},
        {17, "File too large (17 bytes; at most 16 are read)"},
    };
    for (const auto& c : cases) {
        Bytes content(c.size);
        // Since 37 is odd, the bytes within one file all differ (1, 38, 75, and at i = 7 the value
        // 260 wraps to 4), so a lost, repeated or swapped byte shows.
        for (std::size_t i = 0; i < c.size; ++i)
            content[i] = std::uint8_t(i * 37 + 1);
        const std::string path = dir.file(std::to_string(c.size) + ".bin");
        test::writeFile(path, content);

        const auto failure = failureOf([&] { EXPECT_EQ(readFileCapped(path, 16), content) << c.size; });
        if (c.refusal) {
            ASSERT_TRUE(failure) << c.size;
            EXPECT_EQ(failure->kind(), FileError::Kind::Open);
            EXPECT_EQ(failure->reason(), c.refusal);
        } else {
            // The message is evaluated only when the expectation fails, which is when failure
            // holds a value to read the reason from.
            EXPECT_FALSE(failure) << c.size << ": " << failure->reason();
        }
    }
}

TEST(FileIo, ReadingStopsAtTheCapWhenTheSizeIsNotKnownInAdvance)
{
    // /proc reports a size of 0 for its files, as a file that is still
    // growing would report less than it holds: only the reading loop can
    // enforce the cap. smaps is well over one read buffer long.
    const Bytes whole = readFileCapped("/proc/self/smaps", MaxInputFileSize);
    // A length above 4096 and a newline at the end show that the loop went on past its first
    // buffer and did not stop in the middle of a line.
    EXPECT_GT(whole.size(), 4096u);
    EXPECT_EQ(whole.back(), '\n');

    const auto failure = failureOf([] { (void)readFileCapped("/proc/self/smaps", 16); });
    ASSERT_TRUE(failure);
    // The full size is never learned here, so the reason says "more than 16" where a file of known
    // size has its exact count.
    EXPECT_EQ(failure->reason(), "File too large (more than 16 bytes; at most 16 are read)");
}

TEST(FileIo, RefusesAFileOverTheCapBeforeReadingIt)
{
    const test::TempDir dir;
    const std::string path = dir.file("huge.TD4");
    test::writeFile(path, {});
    // Stretching the empty file gives it a size of 2^30 bytes without writing any data. The exact
    // count in the reason below shows that the reported size was what refused it, as the reading
    // loop could only say "more than".
    ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 30), 0);

    const auto failure = failureOf([&] { (void)readFileCapped(path, MaxInputFileSize); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FileError::Kind::Open);
    EXPECT_EQ(failure->path(), path);
    EXPECT_EQ(failure->reason(), "File too large (1,073,741,824 bytes; at most 1,048,576 are read)");
}

TEST(FileIo, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    const test::TempDir dir;
    const std::string folder = dir.file("folder.TD4");
    const std::string fifo = dir.file("fifo.TD4");
    const std::string missing = dir.file("missing.TD4");
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A reader that waits for a writer on the pipe is released by one after a
    // while, so that the fault shows as a slow answer instead of a hung test.
    std::promise<void> finished;
    std::thread rescuer([&fifo, done = finished.get_future()] {
        if (done.wait_for(5s) == std::future_status::timeout) {
            // With no reader on the pipe, a non-blocking open for writing fails at once, so the
            // rescuer cannot get stuck itself. It acts after 5 s, well over the 2 s allowed below,
            // so a reader it had to release still fails the test.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder, "Not a regular file (a folder)"},
        {fifo, "Not a regular file (a named pipe)"},
        {"/dev/null", "Not a regular file (a device)"},
        {missing, std::strerror(ENOENT)},
        {dir.file("nothing.TD4"), "Not a regular file (a link to nothing)"},
        {dir.file("round.TD4"), "Not a regular file (a loop of links)"},
    };
    // The links are made after the table but before the loop that reads them. missing.TD4 is never
    // created, so the first link leads nowhere, and the second leads to itself.
    fs::create_symlink("missing.TD4", dir.file("nothing.TD4"));
    fs::create_symlink("round.TD4", dir.file("round.TD4"));
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        const auto failure = failureOf([&] { (void)readFileCapped(c.path, MaxInputFileSize); });
        // A fatal assertion would return from the test while rescuer is still joinable, and
        // destroying such a thread ends the whole program. The failure is recorded and the loop
        // goes on instead.
        if (!failure) {
            ADD_FAILURE() << c.path << " was read";
            continue;
        }
        EXPECT_EQ(failure->kind(), FileError::Kind::Open);
        EXPECT_EQ(failure->path(), c.path);
        EXPECT_EQ(failure->reason(), c.reason);
        EXPECT_STREQ(failure->what(), ("Cannot open file " + c.path).c_str());
    }
    // The time is taken before the rescuer is told to stop, so its shutdown is not counted. The
    // promise must be set before the join, or the join would wait out the rest of the 5 s.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    finished.set_value();
    rescuer.join();
    EXPECT_LT(elapsed, 2s);
}

// Even opened without waiting, a pipe would let a writer waiting on it go
// on, into a reader that closes at once: it is told by its type first.
TEST(FileIo, APipeIsRefusedWithoutBeingOpened)
{
    const test::TempDir dir;
    const std::string fifo = dir.file("fifo.TD4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> writerGotIn{false};
    std::thread writer([&] {
        // This open blocks until someone opens the pipe for reading, so writerGotIn turns true
        // only when a reader has been there.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        writerGotIn = true;
        if (fd >= 0)
            ::close(fd);
    });
    // Give the writer time to be waiting in open() before the read.
    std::this_thread::sleep_for(50ms);

    const auto failure = failureOf([&] { (void)readFileCapped(fifo, MaxInputFileSize); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason(), "Not a regular file (a named pipe)");
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(writerGotIn) << "the pipe was opened";

    // The test now becomes the reader that the writer is waiting for; without it the join would
    // never return. Opening without blocking succeeds even if no writer is there, and the
    // descriptor stays open until the writer is done.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (reader >= 0)
        ::close(reader);
}

TEST(FileIo, ReplacesAFileInOneStepKeepingItsModeAndGivesANewOneTheUmask)
{
    const test::TempDir dir;
    const std::string path = dir.file("loop.TD4");
    test::writeFile(path, bytesOf("old design"));
    // 0604 is a mode that a usual umask does not give a new file (022 would make it 0644), so
    // finding it afterwards means that it was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const ino_t oldInode = statOf(path).st_ino;
    // Holding the old file open also keeps its inode in use, so the new file cannot be given the
    // same number by chance and the comparison below means something.
    const int oldFile = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(oldFile, 0);

    writeFileAtomically(path, bytesOf("new"));

    EXPECT_EQ(test::readFile(path), bytesOf("new"));
    EXPECT_EQ(statOf(path).st_mode & 07777, 0604u);
    // A new file took the name: one who had the old one open still reads it
    // whole, never a mix of the two.
    EXPECT_NE(statOf(path).st_ino, oldInode);
    char seen[32] = {};
    EXPECT_EQ(::pread(oldFile, seen, sizeof seen, 0), 10);
    EXPECT_STREQ(seen, "old design");
    ::close(oldFile);

    // The umask belongs to the whole process, so it is put back right after the write. A new file
    // asks for 0666, and 0666 without the bits of 027 is 0640.
    const mode_t previousMask = ::umask(027);
    const std::string fresh = dir.file("fresh.TP4");
    writeFileAtomically(fresh, bytesOf("preview"));
    ::umask(previousMask);
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0640u);

    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"fresh.TP4", "loop.TD4"}));
}

TEST(FileIo, WritesThroughASymbolicLink)
{
    const test::TempDir dir;
    const std::string real = dir.file("real.TD4");
    const std::string link = dir.file("link.TD4");
    test::writeFile(real, bytesOf("old"));
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_symlink("real.TD4", link);

    // A rename onto the link's own name would replace the link and leave real.TD4 old. The write
    // has to go to the file behind it, whose name is relative to the link's folder, and keep that
    // file's mode.
    writeFileAtomically(link, bytesOf("new"));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::readFile(real), bytesOf("new"));
    EXPECT_EQ(statOf(real).st_mode & 07777, 0600u);
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"link.TD4", "real.TD4"}));
}

TEST(FileIo, WritesAFileWhoseNameIsNearTheLengthLimit)
{
    const test::TempDir dir;
    // 246 letters and the extension make 250 bytes, where common file systems allow 255. A
    // temporary name built by adding more than five characters to the target's name would be
    // refused.
    const std::string name = std::string(246, 'n') + ".TD4";
    ASSERT_EQ(name.size(), 250u);

    writeFileAtomically(dir.file(name), bytesOf("design"));

    EXPECT_EQ(test::readFile(dir.file(name)), bytesOf("design"));
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{name});
}

TEST(FileIo, AFailedWriteNamesTheFileAndLeavesNoTemporaryFile)
{
    const test::TempDir dir;
    fs::create_directory(dir.file("folder.TD4"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.TD4").c_str(), 0600), 0);
    // The folder and the pipe are in this listing too, so comparing with it shows both that
    // nothing was added and that neither was removed or replaced.
    const auto before = listing(dir.path());

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("missing/loop.TD4"), std::strerror(ENOENT)},
        {dir.file("folder.TD4"), "Not a regular file (a folder)"},
        {dir.file("fifo.TD4"), "Not a regular file (a named pipe)"},
    };
    // Writing in place meets the same refusals, and a pipe with no reader
    // must not hold it up.
    for (const bool inPlace : {false, true}) {
        for (const auto& c : cases) {
            const auto failure = failureOf([&] {
                inPlace ? writeFileInPlace(c.path, bytesOf("design")) : writeFileAtomically(c.path, bytesOf("design"));
            });
            ASSERT_TRUE(failure) << c.path << (inPlace ? " in place" : "");
            EXPECT_EQ(failure->kind(), FileError::Kind::Create);
            EXPECT_EQ(failure->path(), c.path);
            EXPECT_EQ(failure->reason(), c.reason);
            EXPECT_STREQ(failure->what(), ("Cannot create file " + c.path).c_str());
            EXPECT_EQ(listing(dir.path()), before) << c.path;
        }
    }
    // The listing of the outer folder would not show a file left inside this one.
    EXPECT_TRUE(listing(dir.file("folder.TD4")).empty());
}

TEST(FileIo, WritingInPlaceKeepsTheFileThatIsOpenAndEmptiesItFirst)
{
    const test::TempDir dir;
    // The old content is longer than the new on purpose. If the file were not emptied first, the
    // read below would return 25 bytes beginning with "new" instead of 3.
    const std::string path = dir.file("thumb.png");
    test::writeFile(path, bytesOf("a much longer old content"));
    const ino_t inode = statOf(path).st_ino;
    const int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    writeFileInPlace(path, bytesOf("new"));

    // The reverse of the atomic write: the inode stays, so a descriptor opened before the write
    // sees the new content.
    EXPECT_EQ(statOf(path).st_ino, inode);
    char seen[32] = {};
    EXPECT_EQ(::pread(held, seen, sizeof seen, 0), 3);
    EXPECT_STREQ(seen, "new");
    ::close(held);

    writeFileInPlace(dir.file("fresh.png"), bytesOf("made"));
    EXPECT_EQ(test::readFile(dir.file("fresh.png")), bytesOf("made"));
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"fresh.png", "thumb.png"}));
}

TEST(FileIo, AWriteIntoAReadOnlyFolderFailsAndLeavesNothing)
{
    // Permission bits do not stop root, so the write would succeed and the test would fail for no
    // fault of the code.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    const test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::string path = dir.file("loop.TD4");

    const auto failure = failureOf([&] { writeFileAtomically(path, bytesOf("design")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), FileError::Kind::Create);
    EXPECT_EQ(failure->reason(), std::strerror(EACCES));
    EXPECT_TRUE(listing(dir.path()).empty());
}

TEST(FileIo, WritesADesignAndItsPreviewTogether)
{
    const test::TempDir dir;
    const std::string design = dir.file("loop.TD4");
    const std::string preview = dir.file("loop.TP4");
    test::writeFile(design, bytesOf("old design"));
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");

    const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};
    writeFilesAtomically(files);

    EXPECT_EQ(test::readFile(design), newDesign);
    EXPECT_EQ(test::readFile(preview), newPreview);
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4"}));
}

TEST(FileIo, NeitherFileIsWrittenWhenTheSecondCannotBe)
{
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    const struct {
        bool designExists;
        std::string preview; // in the test's folder
        std::string reason;
    } cases[] = {
        {false, "missing/loop.TP4", std::strerror(ENOENT)},
        {true, "folder.TP4", "Not a regular file (a folder)"},
    };
    for (const auto& c : cases) {
        const test::TempDir dir;
        const std::string design = dir.file("loop.TD4");
        fs::create_directory(dir.file("folder.TP4"));
        if (c.designExists)
            test::writeFile(design, bytesOf("old design"));
        const auto before = listing(dir.path());
        // The inode tells the untouched file from a copy with the same bytes. Zero only fills the
        // place when there is no design, and is not compared then.
        const ino_t designInode = c.designExists ? statOf(design).st_ino : 0;

        const FileToWrite files[] = {{design, newDesign}, {dir.file(c.preview), newPreview}};
        const auto failure = failureOf([&] { writeFilesAtomically(files); });

        ASSERT_TRUE(failure) << c.preview;
        EXPECT_EQ(failure->kind(), FileError::Kind::Create);
        EXPECT_EQ(failure->path(), dir.file(c.preview));
        EXPECT_EQ(failure->reason(), c.reason);
        EXPECT_EQ(listing(dir.path()), before) << c.preview;
        if (c.designExists) {
            EXPECT_EQ(test::readFile(design), bytesOf("old design"));
            EXPECT_EQ(statOf(design).st_ino, designInode);
        }
    }
}

// The hook is given only an index, so the test leaves the target's path here before each write.
std::string pathToBlock;

// Puts a folder where the preview is about to go, once the design has been
// replaced: the one failure left that only shows while renaming.
void blockTheSecondTarget(std::size_t index)
{
    if (index == 1)
        fs::create_directory(pathToBlock);
}

TEST(FileIo, TheFirstFileIsPutBackWhenTheSecondCannotReplaceItsTarget)
{
    struct HookReset {
        // The guard clears the hook also when a fatal assertion leaves the test early; otherwise
        // later tests in this process would run with it.
        ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
    } reset;
    file_io_hooks::beforeReplacing = blockTheSecondTarget;

    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    for (const bool designExists : {true, false}) {
        const test::TempDir dir;
        const std::string design = dir.file("loop.TD4");
        const std::string preview = dir.file("loop.TP4");
        pathToBlock = preview;
        if (designExists) {
            test::writeFile(design, bytesOf("old design"));
            ASSERT_EQ(::chmod(design.c_str(), 0604), 0);
        }
        const ino_t designInode = designExists ? statOf(design).st_ino : 0;

        const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};
        const auto failure = failureOf([&] { writeFilesAtomically(files); });

        ASSERT_TRUE(failure) << designExists;
        EXPECT_EQ(failure->kind(), FileError::Kind::Create);
        EXPECT_EQ(failure->path(), preview);
        // A file cannot be renamed over a folder, and the system reports that as EISDIR.
        EXPECT_EQ(failure->reason(), std::strerror(EISDIR));
        if (designExists) {
            EXPECT_EQ(test::readFile(design), bytesOf("old design"));
            // The same inode and mode mean that the old file itself came back under its name, not
            // a new file with its bytes.
            EXPECT_EQ(statOf(design).st_ino, designInode);
            EXPECT_EQ(statOf(design).st_mode & 07777, 0604u);
            // The loop.TP4 listed here is the folder made by the hook, not a preview. With no
            // earlier design, undoing means removing the new one, so the folder is then alone.
            EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"loop.TD4", "loop.TP4"}));
        } else {
            EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"loop.TP4"});
        }
    }
}

std::string designToBlock;

// As above, and the design just put in place gives way to a folder too, so
// that it cannot be undone either.
void blockBothTargets(std::size_t index)
{
    if (index != 1)
        return;
    fs::create_directory(pathToBlock);
    // The file has to go first, as a folder cannot be created under a name that is taken.
    fs::remove(designToBlock);
    fs::create_directory(designToBlock);
}

TEST(FileIo, WhatCannotBePutBackIsNamedAndAnEarlierFileIsKept)
{
    struct HookReset {
        ~HookReset() { file_io_hooks::beforeReplacing = nullptr; }
    } reset;
    file_io_hooks::beforeReplacing = blockBothTargets;

    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    for (const bool designExists : {true, false}) {
        const test::TempDir dir;
        const std::string design = dir.file("loop.TD4");
        const std::string preview = dir.file("loop.TP4");
        pathToBlock = preview;
        designToBlock = design;
        if (designExists)
            test::writeFile(design, bytesOf("old design"));

        const FileToWrite files[] = {{design, newDesign}, {preview, newPreview}};
        const auto failure = failureOf([&] { writeFilesAtomically(files); });

        ASSERT_TRUE(failure) << designExists;
        EXPECT_EQ(failure->path(), preview);
        std::vector<std::string> names = listing(dir.path());
        // Both names now belong to the hook's folders, so what remains in the list was left by the
        // write itself.
        std::erase(names, "loop.TD4");
        std::erase(names, "loop.TP4");
        if (designExists) {
            // The old design is all that is left of it, under the name given.
            ASSERT_EQ(names.size(), 1u);
            // The backup's name is not known beforehand, so it is taken from the listing. The
            // reason must give that same path, because it is the user's only way to the old
            // design.
            EXPECT_EQ(failure->reason(), std::string(std::strerror(EISDIR)) + "; the previous " + design
                                             + " is kept as " + dir.file(names[0]));
            EXPECT_EQ(test::readFile(dir.file(names[0])), bytesOf("old design"));
        } else {
            EXPECT_EQ(names, std::vector<std::string>{});
            EXPECT_EQ(failure->reason(), std::string(std::strerror(EISDIR)) + "; " + design
                                             + " could not be removed again");
        }
    }
}

TEST(FileIo, ExtensionsMatchIgnoringCase)
{
    // Only the end of the last component counts: a dot in a folder's name does not, nor do the
    // right letters without a dot. An extension one character shorter or longer is no match.
    const struct {
        const char* path;
        const char* extension;
        bool matches;
    } cases[] = {
        {"a/LOOP.td4", ".TD4", true},
        {"C:\\Tracks\\Loop.Td4", ".td4", true},
        {"loop.v2.TP4", ".tp4", true},
        {"loop.td4.bak", ".TD4", false},
        {"tracks.td4/loop", ".TD4", false},
        {"loopTD4", ".TD4", false},
        {"loop.td", ".TD4", false},
        {"loop.td44", ".TD4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasExtension(c.path, c.extension), c.matches) << c.path << " " << c.extension;

    EXPECT_TRUE(isDesignFileName("/tracks/loop.td4"));
    EXPECT_FALSE(isDesignFileName("/tracks/loop.tp4"));
    EXPECT_TRUE(isPreviewFileName("C:\\tracks\\LOOP.TP4"));
    EXPECT_FALSE(isPreviewFileName("/tracks/loop.td4"));
}

// The signal tests run in a child process (a death test), which alone
// installs handlers and receives the signal.

int signalToRaise = 0;
void raiseTheSignal() { ::raise(signalToRaise); }

TEST(FileIoDeathTest, ASignalRemovesTheTemporaryFilesAndStillEndsTheProgram)
{
    const Bytes newDesign = bytesOf("new design");
    const Bytes newPreview = bytesOf("new preview");
    for (const int signal : {SIGINT, SIGTERM}) {
        const test::TempDir dir;
        const std::string design = dir.file("loop.TD4");
        test::writeFile(design, bytesOf("old design"));
        const FileToWrite files[] = {{design, newDesign}, {dir.file("loop.TP4"), newPreview}};

        // The block runs only in the child, so its handlers and hook never reach this process and
        // need no reset. The default action is set first because a process can inherit SIGINT as
        // ignored. KilledBySignal asks for a death by the signal itself; a handler that cleaned up
        // and then exited normally would fail.
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);
                removeTemporaryFilesOnSignals();
                signalToRaise = signal;
                file_io_hooks::afterTemporariesWritten = raiseTheSignal;
                writeFilesAtomically(files);
            },
            testing::KilledBySignal(signal), "");

        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"loop.TD4"}) << signal;
        EXPECT_EQ(test::readFile(design), bytesOf("old design"));
    }
}

// Atomic because four writers call the hook at once; the exchange lets just one of them send the
// signal. The index is tested first, so a call before a first rename does not use up the one
// chance.
std::atomic<bool> signalSent{false};

// Between the two renames of a pair, the signal is sent to the process, for
// the system to hand to any thread that does not block it, and this thread
// lingers so that one can take it.
void signalTheProcessMidPair(std::size_t index)
{
    if (index == 1 && !signalSent.exchange(true)) {
        ::kill(::getpid(), SIGINT);
        std::this_thread::sleep_for(100ms);
    }
}

// A pair half replaced is never left, whichever thread the signal reaches:
// every hold in every thread puts it off, and the last hold to end lets it
// take its course.
TEST(FileIoDeathTest, ASignalWaitsForTheWritesUnderWayInEveryThread)
{
    const test::TempDir dir;
    constexpr int Writers = 4;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        removeTemporaryFilesOnSignals();
        file_io_hooks::beforeReplacing = signalTheProcessMidPair;
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&dir, w] {
                const std::string name = dir.file("w") + std::to_string(w);
                // The signal should end the child long before this count is reached. The limit
                // lets a child that ignores it finish, exit with 3 and fail the test instead of
                // running on.
                for (int generation = 0; generation < 100000; ++generation) {
                    const Bytes design = bytesOf("design " + std::to_string(generation));
                    const Bytes preview = bytesOf("preview " + std::to_string(generation));
                    // Both files of a pair carry the same generation number, by which the parent
                    // can tell afterwards whether they belong together.
                    const FileToWrite files[] = {{name + ".TD4", design}, {name + ".TP4", preview}};
                    writeFilesAtomically(files, Durability::Unflushed);
                }
            });
        for (std::thread& writer : writers)
            writer.join();
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);

    for (const std::string& name : listing(dir.path()))
        EXPECT_EQ(name.rfind(".rw-", 0), std::string::npos) << name << " was left";
    for (int w = 0; w < Writers; ++w) {
        const std::string name = dir.file("w") + std::to_string(w);
        // This writer was stopped before its first pair was in place, so its preview must be
        // missing as well.
        if (!fs::exists(name + ".TD4")) {
            EXPECT_FALSE(fs::exists(name + ".TP4")) << w;
            continue;
        }
        const Bytes design = test::readFile(name + ".TD4");
        const Bytes preview = test::readFile(name + ".TP4");
        // Skipping "design " (7 characters) and "preview " (8) leaves the numbers: "design 12" and
        // "preview 12" both give "12", while a half replaced pair would give 12 and 11.
        EXPECT_EQ(std::string(design.begin() + 7, design.end()), std::string(preview.begin() + 8, preview.end()))
            << "writer " << w << " left a pair half replaced";
    }
}

// Removes the temporary files itself, then ends with a status that the test can tell from a death
// by the signal. _exit may be called in a handler, where exit may not.
void frontsOwnHandler(int)
{
    removeLiveTemporaryFiles();
    ::_exit(7);
}

TEST(FileIoDeathTest, AFrontsOwnHandlerIsLeftInPlace)
{
    const test::TempDir dir;
    const std::string design = dir.file("loop.TD4");

    EXPECT_EXIT(
        {
            struct sigaction own {};
            own.sa_handler = frontsOwnHandler;
            sigemptyset(&own.sa_mask);
            ::sigaction(SIGTERM, &own, nullptr);
            removeTemporaryFilesOnSignals();
            signalToRaise = SIGTERM;
            file_io_hooks::afterTemporariesWritten = raiseTheSignal;
            writeFileAtomically(design, bytesOf("design"));
        },
        testing::ExitedWithCode(7), "");

    // The signal comes before the rename, so the design must not exist either.
    EXPECT_TRUE(listing(dir.path()).empty());
}

} // namespace
} // namespace rw
