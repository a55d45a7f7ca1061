#include "platform/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_write_system.h"
#include "platform/file_reasons.h"
#include "platform/posix_calls.h"

namespace rw {

namespace posix_calls {

namespace {
// open is variadic, and a table needs one signature.
int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
} // namespace

constexpr Calls systemCalls{openFile, ::read, ::write, ::fchmod, ::fsync, ::close, ::rename, ::link, ::unlink};
Calls calls = systemCalls;

} // namespace posix_calls

namespace {

using posix_calls::calls;

// strerror_r, as files are read on several threads at once. glibc's GNU form
// returns the text; the XSI form (musl, as in the browser build, and the
// BSDs) fills the buffer and returns a status. Overloads on the result take
// whichever this C library has.
[[maybe_unused]] const char* reasonText(const char* text, const char*) { return text; }
[[maybe_unused]] const char* reasonText(int status, const char* buffer)
{
    return status == 0 ? buffer : "Unknown error";
}

std::string systemReason(int error)
{
    char buffer[256] = {};
    return reasonText(::strerror_r(error, buffer, sizeof buffer), buffer);
}

std::string notRegular(mode_t mode)
{
    return notRegularReason(S_ISDIR(mode)                  ? NonRegularKind::Folder
                            : S_ISFIFO(mode)               ? NonRegularKind::NamedPipe
                            : S_ISCHR(mode) || S_ISBLK(mode) ? NonRegularKind::Device
                            : S_ISSOCK(mode)               ? NonRegularKind::Socket
                                                           : NonRegularKind::Other);
}

// Why path could not be reached, error being what the system said: a link
// that leads nowhere is named as one, where the system's "No such file"
// would have the user look for a file that is plainly listed.
std::string unreachableReason(const std::string& path, int error)
{
    struct stat link {};
    if ((error == ENOENT || error == ELOOP) && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return notRegularReason(error == ENOENT ? NonRegularKind::DanglingLink : NonRegularKind::LinkLoop);
    return systemReason(error);
}

std::string grouped(std::uintmax_t n) { return groupedDigits(n); }

std::string tooLarge(const std::string& size, std::size_t cap) { return tooLargeReason(size, cap); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            calls.close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// ---- Temporary files the signal handler removes --------------------------
//
// A fixed table, so that the handler reads nothing that may be half-built by
// an allocation. A slot is claimed, filled and only then marked live; the
// handler touches live slots only. A save whose path is too long or that
// finds the table full still works, its temporary file is just not removed
// by a signal.

enum SlotState : int { Free, Claimed, Live };

struct Slot {
    std::atomic<int> state{Free};
    char path[4096];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");

Slot slots[16];

int track(const std::string& path) noexcept
{
    if (path.size() >= sizeof slots[0].path)
        return -1;
    for (int i = 0; i < int(std::size(slots)); ++i) {
        int expected = Free;
        if (slots[i].state.compare_exchange_strong(expected, Claimed, std::memory_order_acquire)) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].state.store(Live, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

// Holds in every thread, and a signal that came while one was on. The mask a
// hold sets covers its own thread only; a signal the system hands another
// thread meets this count instead and waits for the last hold to end, which
// raises it again.
std::atomic<int> holding{0};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the holds");

void removeTemporariesAndDie(int signal)
{
    // Stored before the holds are read, as a hold counts itself before it
    // reads this: either the handler sees the hold or the hold sees the
    // signal, and then goes no further.
    deferredSignal.store(signal);
    if (holding.load() > 0)
        return;
    removeLiveTemporaryFiles();
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    // Still blocked while this handler runs: it is delivered, with the
    // default action, the moment the handler returns.
    ::raise(signal);
}

// ---- Names beside the target ----------------------------------------------

// Short on purpose: a name derived from the target's would not fit beside a
// target whose own name is near the 255-byte limit.
std::string hiddenNameIn(const std::string& folder, const char* suffix = "")
{
    static std::atomic<std::uint64_t> counter{0};
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = std::uint64_t(::getpid()) << 40 ^ std::uint64_t(now.tv_nsec) ^ std::uint64_t(now.tv_sec) << 20
                    ^ (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15u;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    x ^= x >> 31;

    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder == "/" ? "/.rw-" : folder + "/.rw-";
    for (int i = 0; i < 6; ++i) {
        name += alphabet[x % (sizeof alphabet - 1)];
        x /= sizeof alphabet - 1;
    }
    return name + suffix;
}

constexpr int NameAttempts = 100;

// Symbolic links are written through, so the link a user made survives.
std::string resolvedTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

// Mode 0666 lets the umask (and a default ACL) give it the permissions any
// new file gets in that folder; O_EXCL never takes over a file that is
// already there. The file is in the signal handler's table before a signal
// can come. Returns its descriptor, or -1 with the system's error in error.
int createTemporary(const std::string& folder, atomic_write::Temporary& temporary, int& error)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder);
        const atomic_write::HeldSignals held;
        const int fd = calls.open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return -1;
        }
        temporary.path = std::move(candidate);
        temporary.slot = track(temporary.path);
        return fd;
    }
    error = EEXIST;
    return -1;
}

// Writes all of bytes to fd, as many calls as it takes. 0, or the errno of
// the call that failed (EIO for one that wrote nothing).
int writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = calls.write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        next += n;
        left -= std::size_t(n);
    }
    return 0;
}

// A file emptied for new content that could not all be written holds a
// part of a picture, which a viewer would show as broken: it is removed,
// through a symbolic link the file itself and not the link, so long as the
// path still leads to it. Emptied first, for a reader holding it open and
// for a folder that forbids removing it. written is the file's status;
// fd is open on it, or -1.
void discardWritten(const std::string& path, const struct stat& written, int fd)
{
    if (fd >= 0) {
        [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return;
    struct stat now {};
    if (::stat(real, &now) == 0 && now.st_dev == written.st_dev && now.st_ino == written.st_ino)
        ::unlink(real);
    std::free(real);
}

} // namespace

FileError fileTooLarge(const std::string& path, std::uintmax_t size, std::size_t cap)
{
    return FileError(FileError::Kind::Open, path, tooLarge(grouped(size), cap));
}

std::vector<std::uint8_t> readFileCapped(const std::string& path, std::size_t cap)
{
    const auto failure = [&](std::string reason) { return FileError(FileError::Kind::Open, path, std::move(reason)); };

    // Asked before the file is opened: opening a pipe, even without waiting,
    // lets a writer waiting on it go on to write into nothing, and opening a
    // device may act on it (a tape rewinds). The descriptor is asked again,
    // for a file swapped in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw failure(unreachableReason(path, errno));
    if (!S_ISREG(st.st_mode))
        throw failure(notRegular(st.st_mode));
    const Descriptor fd(calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (fd.get() < 0)
        throw failure(errno == EISDIR ? notRegular(S_IFDIR) : unreachableReason(path, errno));
    if (::fstat(fd.get(), &st) != 0)
        throw failure(systemReason(errno));
    if (!S_ISREG(st.st_mode))
        throw failure(notRegular(st.st_mode));
    const std::uintmax_t size = st.st_size > 0 ? std::uintmax_t(st.st_size) : 0;
    if (size > cap)
        throw fileTooLarge(path, size, cap);
    // The descriptor stays non-blocking: that was for pipes and devices, and
    // on a regular file it could only turn a wait for a lock into EAGAIN,
    // which is met below. Clearing it up front would cost two system calls a
    // file, a good part of a pass over a collection.

    // One byte more than allowed tells a file that grew past cap (or that
    // reports no size, as /proc does) from one that fits exactly.
    const std::size_t limit = cap == SIZE_MAX ? cap : cap + 1;
    std::vector<std::uint8_t> bytes(std::min<std::uintmax_t>(limit, size > 0 ? size + 1 : 4096));
    std::size_t total = 0;
    bool blocking = false;
    for (;;) {
        if (total == bytes.size()) {
            if (total == limit)
                break;
            bytes.resize(total > limit / 2 ? limit : total * 2);
        }
        const std::size_t wanted = bytes.size() - total;
        const ssize_t n = calls.read(fd.get(), bytes.data() + total, wanted);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && !blocking) {
                const int flags = ::fcntl(fd.get(), F_GETFL);
                if (flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == 0) {
                    blocking = true;
                    continue;
                }
            }
            throw failure(systemReason(errno));
        }
        if (n == 0)
            break;
        total += std::size_t(n);
        // A read that stopped short exactly at the size the file was found to
        // have has met its end, and saves asking again to hear so.
        if (std::size_t(n) < wanted && total == size)
            break;
    }
    if (total > cap)
        throw failure(tooLarge("more than " + grouped(cap), cap));
    bytes.resize(total);
    return bytes;
}

void writeFileInPlace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const auto failure = [&](std::string reason) { return FileError(FileError::Kind::Create, path, std::move(reason)); };

    // Non-blocking so that a pipe with no reader fails at once instead of
    // hanging the caller; O_TRUNC leaves anything but a regular file alone.
    Descriptor fd(calls.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        throw failure(errno == EISDIR ? notRegular(S_IFDIR) : errno == ENXIO ? notRegular(S_IFIFO) : systemReason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw failure(systemReason(errno));
    if (!S_ISREG(st.st_mode))
        throw failure(notRegular(st.st_mode));

    if (const int error = writeAll(fd.get(), bytes)) {
        discardWritten(path, st, fd.get());
        throw failure(systemReason(error));
    }
    // Not flushed to disk: a thumbnail lost to a power cut is simply made
    // again. But a full disk may be told only at close (NFS does so).
    if (calls.close(fd.release()) != 0 && errno != EINTR) {
        const int error = errno;
        discardWritten(path, st, -1);
        throw failure(systemReason(error));
    }
}

void removeTemporaryFilesOnSignals()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
            continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = removeTemporariesAndDie;
        // A signal put off returns to what it interrupted, which goes on.
        cleanup.sa_flags = SA_RESTART;
        sigemptyset(&cleanup.sa_mask);
        sigaddset(&cleanup.sa_mask, SIGINT);
        sigaddset(&cleanup.sa_mask, SIGTERM);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

void removeLiveTemporaryFiles() noexcept
{
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == Live)
            ::unlink(slot.path);
    }
}

// ---- The steps of an atomic write (atomic_write.cpp) ----------------------

namespace atomic_write {

Failure writeTemporary(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability,
                       Replacement& into)
{
    into.target = resolvedTarget(path);
    struct stat old {};
    if (::stat(into.target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return notRegular(old.st_mode);
        into.existed = true;
    } else if (errno != ENOENT) {
        return systemReason(errno);
    }

    int error = 0;
    Descriptor fd(createTemporary(folderOf(into.target), into.temporary, error));
    if (fd.get() < 0)
        return systemReason(error);

    if (into.existed) {
        // The owner goes first, since changing it clears set-user-ID bits
        // that the mode then puts back. Only the owner or root may give a
        // file away; for anyone else the new file is simply theirs.
        struct stat mine {};
        if (::fstat(fd.get(), &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)) {
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
        }
        if (calls.fchmod(fd.get(), old.st_mode & 07777) != 0)
            return systemReason(errno);
    }

    if (const int failed = writeAll(fd.get(), bytes))
        return systemReason(failed);
    if (durability == Durability::Flushed) {
        int synced;
        while ((synced = calls.fsync(fd.get())) != 0 && errno == EINTR) {
        }
        if (synced != 0)
            return systemReason(errno);
    }
    // After EINTR the descriptor is released all the same, and the data has
    // been flushed already.
    if (calls.close(fd.release()) != 0 && errno != EINTR)
        return systemReason(errno);
    return std::nullopt;
}

void untrack(int slot) noexcept
{
    if (slot >= 0)
        slots[slot].state.store(Free, std::memory_order_release);
}

// Preferably a second hard link, so the target itself stays in place; where
// the folder has no hard links, an empty placeholder.
Failure keepBackup(const std::string& target, Backup& backup)
{
    const std::string folder = folderOf(target);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder, BackupSuffix);
        if (calls.link(target.c_str(), candidate.c_str()) == 0) {
            backup.path = std::move(candidate);
            return std::nullopt;
        }
        if (errno != EEXIST)
            break;
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder, BackupSuffix);
        const int fd = calls.open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return systemReason(errno);
        }
        calls.close(fd);
        backup.path = std::move(candidate);
        backup.aside = true;
        return std::nullopt;
    }
    return systemReason(EEXIST);
}

Failure moveOver(const std::string& from, const std::string& to)
{
    if (calls.rename(from.c_str(), to.c_str()) != 0)
        return systemReason(errno);
    return std::nullopt;
}

Failure moveToNew(const std::string& from, const std::string& to, bool& exists)
{
    exists = false;
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    if (errno == EEXIST) {
        exists = true;
        return fileExistsReason();
    }
    // An older kernel or a file system without it says so; anything else is
    // the rename's own failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return systemReason(errno);
#endif
    // A hard link is never made over a file, so it refuses just the same; the
    // temporary's own name then goes.
    if (calls.link(from.c_str(), to.c_str()) == 0) {
        calls.unlink(from.c_str());
        return std::nullopt;
    }
    if (errno == EEXIST) {
        exists = true;
        return fileExistsReason();
    }
    // A folder without hard links (FAT, some network shares): look, then
    // rename, which leaves a moment between the two.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        exists = true;
        return fileExistsReason();
    }
    return moveOver(from, to);
}

bool removeFile(const std::string& path) { return calls.unlink(path.c_str()) == 0; }

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The journal is locked for as long as its write runs; the system lets go
// of the lock when the program ends, however it ends, so a journal that can
// be locked is one whose writer is gone.
Failure createJournal(const std::string& folder, std::span<const std::uint8_t> content, Journal& journal)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder, JournalSuffix);
        Descriptor fd(::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            if (errno == EEXIST)
                continue;
            return systemReason(errno);
        }
        const bool locked = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
        const int failed = locked ? writeAll(fd.get(), content) : errno;
        if (failed != 0) {
            ::unlink(candidate.c_str());
            return systemReason(failed);
        }
        journal.path = std::move(candidate);
        journal.handle = fd.release();
        return std::nullopt;
    }
    return systemReason(EEXIST);
}

void endJournal(Journal& journal) noexcept
{
    if (journal.handle < 0)
        return;
    // Removed while still locked: a run that opened it a moment ago then
    // finds it has no name any more, and leaves it.
    ::unlink(journal.path.c_str());
    ::close(int(journal.handle));
    journal.handle = -1;
}

bool takeAbandonedJournal(const std::string& path, Journal& journal, std::vector<std::uint8_t>& content)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink == 0 || st.st_uid != ::geteuid()
        || st.st_size > 64 * 1024)
        return false;
    content.resize(std::size_t(st.st_size));
    std::size_t total = 0;
    while (total < content.size()) {
        const ssize_t n = ::read(fd.get(), content.data() + total, content.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        total += std::size_t(n);
    }
    journal.path = path;
    journal.handle = fd.release();
    return true;
}

bool isAbandonedTemporary(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return std::time(nullptr) - st.st_mtime > AbandonedAfterSeconds;
}

void syncFolder(const std::string& folder) noexcept
{
    const Descriptor fd(calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.get() >= 0)
        calls.fsync(fd.get());
}

// SIGINT and SIGTERM are blocked by the outermost hold and the mask it found
// is put back when that hold ends.
namespace {
thread_local int holds = 0;
thread_local sigset_t maskBeforeHolding;
} // namespace

void holdSignals() noexcept
{
    if (holds++ > 0)
        return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, &maskBeforeHolding);
    holding.fetch_add(1);
    if (deferredSignal.load() != 0) {
        // The program is ending: nothing new begins, and the hold that ends
        // last raises the signal again.
        releaseSignals();
        for (;;)
            ::pause();
    }
}

void releaseSignals() noexcept
{
    if (--holds != 0)
        return;
    pthread_sigmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
    if (holding.fetch_sub(1) == 1) {
        if (const int signal = deferredSignal.load())
            ::raise(signal);
    }
}

} // namespace atomic_write

} // namespace rw
