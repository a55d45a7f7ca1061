// The transaction every system shares: what it does when a file appears
// while it runs, on POSIX systems and on Windows alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/test_support.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

template <class Action>
std::optional<FileError> failureOf(Action&& action)
{
    try {
        action();
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

std::vector<std::string> listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

} // namespace
} // namespace rw
