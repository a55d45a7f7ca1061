// The file layer's writes and reads on a real folder, with the system calls
// under the fuzzer's control (platform/posix_calls.h): any call may fail
// with an error a disk gives, and a read or a write may take only part of
// what it was handed. Whatever happens, a target holds wholly its old
// content or wholly its new one; a write that reports success wrote every
// byte; a step that failed in a way the layer cannot work around is
// reported, never passed off as success; and no file is left beside the
// targets, except the earlier content the error names when it could not be
// put back, or where the fuzzer made a removal itself fail.
//
// Input layout, every byte optional (missing ones read as 0):
//   operation  low 2 bits: 0 one file replaced atomically, 1 a design and its
//              preview together, 2 a file read, 3 a file written in place
//   setup      bit 0, 1  the first, the second target exists beforehand
//              bit 2     unflushed
//   sizes      two bytes: the old and the new content's length, in 37s
//   calls      the rest, one byte for each system call the layer makes, in
//              order: 0 lets it through (as does every call past the end);
//              for a read or a write with bit 7 set, it takes at most the low
//              7 bits' worth of bytes; otherwise the call fails with one of
//              a few errors the low bits choose

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/property_check.h"
#include "platform/file_io.h"
#include "platform/posix_calls.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using rw::posix_calls::systemCalls;

const fs::path& folder()
{
    static const fs::path made = [] {
        char name[] = "/tmp/ridewright-fuzz-files-XXXXXX";
        RW_REQUIRE(::mkdtemp(name) != nullptr);
        return fs::path(name);
    }();
    return made;
}

// ---- The system as the fuzzer has it --------------------------------------

struct Faults {
    rw_fuzz::Input* plan = nullptr;
    // A step failed that the layer has no way around: it must report failure.
    bool hard = false;
    // A removal failed: what it was to remove may stay.
    bool removalFailed = false;
    // Descriptors open on folders (only ever flushed, and a failure to flush
    // one is let pass), and those the layer writes through and closes
    // checking the result: the temporaries and files written in place.
    std::set<int> folders, checkedWrites;
};
Faults faults;

constexpr int Errors[] = {EIO, ENOSPC, EACCES, EINTR, EEXIST, EPERM, EDQUOT, EROFS, ENOENT};

// The fuzzer's word for the next call: nullopt to let it through (a read or
// a write perhaps cut to a shorter length), or the error it fails with.
std::optional<int> decide(bool readOrWrite, std::size_t& length)
{
    const std::uint8_t d = faults.plan->next();
    if (d == 0)
        return std::nullopt;
    if (readOrWrite && (d & 0x80)) {
        length = std::min<std::size_t>(length, d & 0x7F);
        return std::nullopt;
    }
    return Errors[d % std::size(Errors)];
}

int fail(int error)
{
    errno = error;
    return -1;
}

int fakeOpen(const char* path, int flags, mode_t mode)
{
    std::size_t unused = 0;
    if (const auto error = decide(false, unused)) {
        const bool retried = *error == EEXIST && (flags & O_CREAT) && (flags & O_EXCL);
        faults.hard |= !retried && !(flags & O_DIRECTORY);
        return fail(*error);
    }
    const int fd = systemCalls.open(path, flags, mode);
    if (fd >= 0) {
        faults.folders.erase(fd);
        faults.checkedWrites.erase(fd);
        if (flags & O_DIRECTORY)
            faults.folders.insert(fd);
        // The placeholder for a backup (0600) is closed unchecked: it is
        // empty and only a name.
        else if ((flags & O_WRONLY) && mode != 0600)
            faults.checkedWrites.insert(fd);
    }
    return fd;
}

ssize_t fakeRead(int fd, void* buffer, size_t size)
{
    const std::size_t asked = size;
    if (const auto error = decide(true, size)) {
        faults.hard |= *error != EINTR;
        return fail(*error);
    }
    // A read gives nothing only at the end of the file.
    return systemCalls.read(fd, buffer, asked > 0 ? std::max<std::size_t>(size, 1) : 0);
}

ssize_t fakeWrite(int fd, const void* bytes, size_t size)
{
    const std::size_t asked = size;
    // Only what is written into a file to keep must get through: a group's
    // journal, which helps a later run after a kill, may go unwritten.
    const bool checked = faults.checkedWrites.count(fd) > 0;
    if (const auto error = decide(true, size)) {
        faults.hard |= checked && *error != EINTR;
        return fail(*error);
    }
    // Nothing written for something asked is a failure the layer reports.
    faults.hard |= checked && asked > 0 && size == 0;
    return size == 0 ? 0 : systemCalls.write(fd, bytes, size);
}

int fakeFchmod(int fd, mode_t mode)
{
    std::size_t unused = 0;
    if (const auto error = decide(false, unused)) {
        faults.hard = true;
        return fail(*error);
    }
    return systemCalls.fchmod(fd, mode);
}

int fakeFsync(int fd)
{
    std::size_t unused = 0;
    if (const auto error = decide(false, unused)) {
        faults.hard |= *error != EINTR && !faults.folders.count(fd);
        return fail(*error);
    }
    return systemCalls.fsync(fd);
}

int fakeClose(int fd)
{
    std::size_t unused = 0;
    const auto error = decide(false, unused);
    const bool checked = faults.checkedWrites.count(fd) > 0;
    faults.folders.erase(fd);
    faults.checkedWrites.erase(fd);
    // A close that fails has let the descriptor go all the same (Linux).
    const int closed = systemCalls.close(fd);
    if (!error)
        return closed;
    faults.hard |= checked && *error != EINTR;
    return fail(*error);
}

int fakeRename(const char* from, const char* to)
{
    std::size_t unused = 0;
    if (const auto error = decide(false, unused)) {
        faults.hard = true;
        return fail(*error);
    }
    return systemCalls.rename(from, to);
}

int fakeLink(const char* from, const char* to)
{
    // Without a hard link the layer keeps a placeholder instead.
    std::size_t unused = 0;
    if (const auto error = decide(false, unused))
        return fail(*error);
    return systemCalls.link(from, to);
}

int fakeUnlink(const char* path)
{
    std::size_t unused = 0;
    if (const auto error = decide(false, unused)) {
        faults.removalFailed = true;
        return fail(*error);
    }
    return systemCalls.unlink(path);
}

constexpr rw::posix_calls::Calls FaultyCalls{fakeOpen,  fakeRead,  fakeWrite,  fakeFchmod, fakeFsync,
                                             fakeClose, fakeRename, fakeLink, fakeUnlink};

// ---- The folder before and after -------------------------------------------

std::optional<Bytes> contentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

void writeDirectly(const fs::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    RW_REQUIRE(file.good());
}

Bytes content(std::size_t length, std::uint8_t seed)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t(seed + i * 13 + (i >> 8));
    return bytes;
}

std::set<std::string> namesIn(const fs::path& where)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(where))
        names.insert(entry.path().filename());
    return names;
}

struct Target {
    fs::path path;
    std::optional<Bytes> old;
    Bytes fresh;
};

// The files a failure's reason names as keeping a target's earlier content.
std::vector<fs::path> keptIn(const std::string& reason)
{
    std::vector<fs::path> kept;
    for (std::size_t at = reason.find("kept as "); at != std::string::npos; at = reason.find("kept as ", at + 1)) {
        const std::size_t start = at + 8, end = reason.find(';', start);
        kept.emplace_back(reason.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return kept;
}

// Every target wholly old or wholly new; on success, new. Only when even
// putting a target back failed may it be gone, its earlier content in a
// file the reason names. Nothing else is left in the folder but those.
void checkWrite(const std::vector<Target>& targets, const std::optional<rw::FileError>& failure)
{
    const std::string reason = failure ? failure->reason() : "";
    const std::vector<fs::path> kept = keptIn(reason);
    std::set<std::string> allowed;
    for (const fs::path& k : kept) {
        RW_REQUIRE(k.parent_path() == folder());
        allowed.insert(k.filename());
    }
    auto keptSomewhere = [&](const Bytes& old) {
        for (const fs::path& k : kept)
            if (contentOf(k) == old)
                return true;
        return false;
    };
    bool allOld = true;
    for (const Target& t : targets) {
        const std::optional<Bytes> now = contentOf(t.path);
        const bool isOld = now == t.old, isNew = now == t.fresh;
        RW_REQUIRE(isOld || isNew || (!now && t.old && keptSomewhere(*t.old)));
        RW_REQUIRE(failure || isNew);
        allOld = allOld && isOld;
        allowed.insert(t.path.filename());
    }
    if (failure) {
        RW_REQUIRE(failure->kind() == rw::FileError::Kind::Create && !reason.empty());
        // A group left part written says so, and names what it could not
        // put back.
        RW_REQUIRE(allOld || !kept.empty() || reason.find("could not be removed again") != std::string::npos);
        for (const fs::path& k : kept) {
            bool earlier = false;
            for (const Target& t : targets)
                earlier = earlier || (t.old && contentOf(k) == t.old);
            RW_REQUIRE(earlier);
        }
    }
    if (!faults.removalFailed)
        for (const std::string& name : namesIn(folder()))
            RW_REQUIRE(allowed.count(name) > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rw_fuzz::Input in(data, size);
    const std::uint8_t operation = in.next() & 3;
    const std::uint8_t setup = in.next();
    const std::size_t oldLength = std::size_t(in.next()) * 37, newLength = std::size_t(in.next()) * 37;
    const rw::Durability durability = (setup & 4) ? rw::Durability::Unflushed : rw::Durability::Flushed;

    for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
        fs::remove_all(entry.path());
    std::vector<Target> targets;
    for (const char* name : {"loop.TD4", "loop.TP4"}) {
        const std::size_t i = targets.size();
        if (i > 0 && operation != 1)
            break;
        Target t{folder() / name, std::nullopt, content(newLength + i, std::uint8_t(0x80 + i))};
        if (setup & (1 << i)) {
            t.old = content(oldLength + i, std::uint8_t(i));
            writeDirectly(t.path, *t.old);
        }
        targets.push_back(std::move(t));
    }

    faults = Faults{};
    faults.plan = &in;
    rw::posix_calls::calls = FaultyCalls;
    std::optional<rw::FileError> failure;
    std::optional<Bytes> read;
    try {
        switch (operation) {
        case 0:
            rw::writeFileAtomically(targets[0].path, targets[0].fresh, durability);
            break;
        case 1: {
            const rw::FileToWrite files[] = {{targets[0].path, targets[0].fresh}, {targets[1].path, targets[1].fresh}};
            rw::writeFilesAtomically(files, durability);
            break;
        }
        case 2:
            read = rw::readFileCapped(targets[0].path, rw::MaxInputFileSize);
            break;
        default:
            rw::writeFileInPlace(targets[0].path, targets[0].fresh);
            break;
        }
    } catch (const rw::FileError& error) {
        failure = error;
    }
    rw::posix_calls::calls = systemCalls;

    // A step the layer cannot work around always ends in a reported failure.
    RW_REQUIRE(!faults.hard || failure);
    if (failure)
        RW_REQUIRE(failure->path() == targets[0].path.string() || failure->path() == targets.back().path.string());
    switch (operation) {
    case 2:
        // Read whole, whatever the reads were cut to; a file that is not
        // there is always a failure.
        RW_REQUIRE(targets[0].old || failure);
        RW_REQUIRE(failure || read == targets[0].old);
        RW_REQUIRE(!failure || failure->kind() == rw::FileError::Kind::Open);
        RW_REQUIRE(contentOf(targets[0].path) == targets[0].old);
        break;
    case 3:
        // Written in place: no atomicity to hold, but success is every byte.
        RW_REQUIRE(failure || contentOf(targets[0].path) == targets[0].fresh);
        // A write that failed leaves no partial file: it never began (the
        // old content stands) or what it began is gone.
        RW_REQUIRE(!failure || !contentOf(targets[0].path) || contentOf(targets[0].path) == targets[0].old);
        for (const std::string& name : namesIn(folder()))
            RW_REQUIRE(name == targets[0].path.filename());
        break;
    default:
        checkWrite(targets, failure);
        break;
    }
    return 0;
}
