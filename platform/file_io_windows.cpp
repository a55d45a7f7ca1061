// The file layer on Windows: the same promises as on POSIX systems (see
// file_io.h), kept with the Windows API. Paths arrive as UTF-8 and go to the
// system as UTF-16, so names outside ASCII work whatever the code page.

#include "platform/file_io.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <optional>
#include <utility>

#include <windows.h>

#include "platform/file_reasons.h"
#include "platform/wide_text.h"

namespace rw {

namespace {

// The reasons in the words the POSIX build gives, so that a message (and
// what a script looks for in it) is the same on every system.
std::string systemReason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return "Permission denied";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "File exists";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_WRITE_PROTECT:
        return "Read-only file system";
    case ERROR_FILENAME_EXCED_RANGE:
        return "File name too long";
    case ERROR_DIRECTORY:
        return "Not a directory";
    case ERROR_DIR_NOT_EMPTY:
        return "Directory not empty";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "Cannot allocate memory";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return "Invalid argument";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_NOT_SAME_DEVICE:
        return "Invalid cross-device link";
    case ERROR_NOT_SUPPORTED:
        return "Operation not supported";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
        return "Input/output error";
    default:
        break;
    }
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length > 0 && text ? std::string(text, length) : "Unknown error " + std::to_string(error);
    if (text)
        LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle()
    {
        if (valid())
            CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle)
    {
        if (valid())
            CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

// What an open handle is; nullopt for a regular file.
std::optional<NonRegularKind> nonRegularKind(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info {};
        if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return NonRegularKind::Folder;
        return std::nullopt;
    }
    case FILE_TYPE_PIPE:
        return NonRegularKind::NamedPipe;
    case FILE_TYPE_CHAR:
        return NonRegularKind::Device;
    default:
        return NonRegularKind::Other;
    }
}

// A handle that only asks what path is, reading and writing nothing: opening
// a device or pipe this way neither waits nor takes data from it. Folders
// open too, to be told apart.
HANDLE openToLookAt(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// ---- Temporary files the console handler removes --------------------------
//
// The handler runs on a thread of its own, so a fixed table of slots, each
// claimed, filled and only then marked live, is read the same way as on
// POSIX systems.

enum SlotState : int { Free, Claimed, Live };

struct Slot {
    std::atomic<int> state{Free};
    wchar_t path[MAX_PATH * 4];
};

Slot slots[16];

int track(const std::wstring& path) noexcept
{
    if (path.size() >= std::size(slots[0].path))
        return -1;
    for (int i = 0; i < int(std::size(slots)); ++i) {
        int expected = Free;
        if (slots[i].state.compare_exchange_strong(expected, Claimed, std::memory_order_acquire)) {
            std::wmemcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].state.store(Live, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void untrack(int slot) noexcept
{
    if (slot >= 0)
        slots[slot].state.store(Free, std::memory_order_release);
}

// Stands in for blocking SIGINT and SIGTERM: a Ctrl+C (or a closing console)
// that comes while files are being swapped waits for the swap to end, and
// once it has come no new swap begins.
std::atomic<int> holding{0};
std::atomic<bool> ending{false};

class HeldSignals {
public:
    HeldSignals()
    {
        holding.fetch_add(1);
        while (ending.load()) {
            // The process is being ended; this thread only has to wait for it.
            holding.fetch_sub(1);
            Sleep(INFINITE);
        }
    }
    ~HeldSignals() { holding.fetch_sub(1); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
};

BOOL WINAPI removeTemporariesAndEnd(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        ending.store(true);
        while (holding.load() > 0)
            Sleep(1);
        removeLiveTemporaryFiles();
        break;
    default:
        break;
    }
    // The next handler, in the end the system's, ends the process.
    return FALSE;
}

// ---- Names beside the target ----------------------------------------------

std::string folderOf(const std::string& path)
{
    const std::size_t at = path.find_last_of("/\\:");
    if (at == std::string::npos)
        return ".";
    // "C:\" and "/" are folders of their own; "C:" alone is the drive's
    // current folder.
    if (at == 0 || path[at] == ':' || (at == 2 && path[1] == ':'))
        return path.substr(0, at + 1);
    return path.substr(0, at);
}

std::string hiddenNameIn(const std::string& folder)
{
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER now {};
    QueryPerformanceCounter(&now);
    std::uint64_t x = std::uint64_t(GetCurrentProcessId()) << 40 ^ std::uint64_t(now.QuadPart)
                    ^ (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15u;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBu;
    x ^= x >> 31;

    // Letters of one case: a name must not differ from another only in case.
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const char last = folder.back();
    std::string name = folder + (last == '/' || last == '\\' || last == ':' ? ".rw-" : "/.rw-");
    for (int i = 0; i < 7; ++i) {
        name += alphabet[x % (sizeof alphabet - 1)];
        x /= sizeof alphabet - 1;
    }
    return name;
}

constexpr int NameAttempts = 100;

// Makes a new file under a fresh name in folder. Returns 0 or the error.
DWORD createFresh(const std::string& folder, std::string& path, std::wstring& wide, Handle& handle)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder);
        std::wstring candidateWide = wideFromUtf8(candidate);
        const HANDLE h = CreateFileW(candidateWide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return error;
        }
        path = std::move(candidate);
        wide = std::move(candidateWide);
        handle.reset(h);
        return 0;
    }
    return ERROR_FILE_EXISTS;
}

class Temporary {
public:
    Temporary() = default;
    ~Temporary() { discard(); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    DWORD create(const std::string& folder)
    {
        const HeldSignals held;
        if (const DWORD error = createFresh(folder, path_, wide_, handle_))
            return error;
        slot_ = track(wide_);
        return 0;
    }

    HANDLE handle() const { return handle_.get(); }
    const std::wstring& path() const { return wide_; }

    DWORD close()
    {
        if (!CloseHandle(handle_.release()))
            return GetLastError();
        return 0;
    }

    void renamedIntoPlace()
    {
        wide_.clear();
        path_.clear();
        untrack(slot_);
        slot_ = -1;
    }

    void discard() noexcept
    {
        if (handle_.valid())
            CloseHandle(handle_.release());
        if (!wide_.empty())
            DeleteFileW(wide_.c_str());
        wide_.clear();
        path_.clear();
        untrack(slot_);
        slot_ = -1;
    }

private:
    Handle handle_;
    std::string path_;
    std::wstring wide_;
    int slot_ = -1;
};

// The earlier file of a target, kept while a group of files is replaced: a
// second hard link where the volume has them (NTFS), or else an empty
// placeholder the old file is moved onto just before its replacement.
struct Backup {
    std::string path;
    std::wstring wide;
    bool aside = false;
    bool movedOnto = false;
    bool keep = false;

    Backup() = default;
    ~Backup()
    {
        if (!wide.empty() && !keep)
            DeleteFileW(wide.c_str());
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    void forget()
    {
        path.clear();
        wide.clear();
    }
};

struct Pending {
    std::string path; // as given, for messages
    std::wstring target;
    bool existed = false;
    bool replaced = false;
    Temporary temporary;
    Backup backup;

    FileError failure(DWORD error) const { return failure(systemReason(error)); }
    FileError failure(std::string reason) const { return FileError(FileError::Kind::Create, path, std::move(reason)); }
};

DWORD writeAll(HANDLE handle, std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(left, 1u << 30));
        if (!WriteFile(handle, next, chunk, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        next += written;
        left -= written;
    }
    return 0;
}

void writeTemporary(Pending& p, std::span<const std::uint8_t> bytes, Durability durability)
{
    p.target = wideFromUtf8(p.path);
    {
        const Handle existing(openToLookAt(p.target));
        if (existing.valid()) {
            if (const auto kind = nonRegularKind(existing.get()))
                throw p.failure(notRegularReason(*kind));
            p.existed = true;
        } else {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED)
                p.existed = true; // a file in use: its replacement will say so
            else if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                throw p.failure(error);
        }
    }

    if (const DWORD error = p.temporary.create(folderOf(p.path)))
        throw p.failure(error);
    const HANDLE handle = p.temporary.handle();
    if (const DWORD error = writeAll(handle, bytes))
        throw p.failure(error);
    if (durability == Durability::Flushed && !FlushFileBuffers(handle))
        throw p.failure(GetLastError());
    if (const DWORD error = p.temporary.close())
        throw p.failure(error);
}

void takeBackup(Pending& p)
{
    const std::string folder = folderOf(p.path);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder);
        std::wstring wide = wideFromUtf8(candidate);
        if (CreateHardLinkW(wide.c_str(), p.target.c_str(), nullptr)) {
            p.backup.path = std::move(candidate);
            p.backup.wide = std::move(wide);
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    Handle placeholder;
    if (const DWORD error = createFresh(folder, p.backup.path, p.backup.wide, placeholder))
        throw p.failure(error);
    p.backup.aside = true;
}

DWORD moveOver(const std::wstring& from, const std::wstring& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return GetLastError();
}

DWORD replace(Pending& p, std::string& trouble)
{
    if (p.backup.aside) {
        if (const DWORD error = moveOver(p.target, p.backup.wide))
            return error;
        p.backup.movedOnto = true;
    }
    if (const DWORD error = moveOver(p.temporary.path(), p.target)) {
        if (p.backup.movedOnto) {
            if (moveOver(p.backup.wide, p.target) == 0) {
                p.backup.forget();
            } else {
                p.backup.keep = true;
                trouble += "; its previous content is kept as " + p.backup.path;
            }
        }
        return error;
    }
    p.temporary.renamedIntoPlace();
    p.replaced = true;
    return 0;
}

std::string putBack(std::span<Pending> done)
{
    std::string trouble;
    for (auto p = done.rbegin(); p != done.rend(); ++p) {
        if (!p->replaced)
            continue;
        if (!p->existed) {
            if (!DeleteFileW(p->target.c_str()))
                trouble += "; " + p->path + " could not be removed again";
        } else if (moveOver(p->backup.wide, p->target) == 0) {
            p->backup.forget();
        } else {
            p->backup.keep = true;
            trouble += "; the previous " + p->path + " is kept as " + p->backup.path;
        }
    }
    return trouble;
}

} // namespace

std::vector<std::uint8_t> readFileCapped(const std::string& path, std::size_t cap)
{
    const auto failure = [&](std::string reason) { return FileError(FileError::Kind::Open, path, std::move(reason)); };

    // Opening neither waits on a pipe or device nor takes anything from one;
    // what the handle is, is asked before any of it is read. Folders open
    // too, to be named as such.
    const Handle file(CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        throw failure(systemReason(GetLastError()));
    if (const auto kind = nonRegularKind(file.get()))
        throw failure(notRegularReason(*kind));
    LARGE_INTEGER reported {};
    if (!GetFileSizeEx(file.get(), &reported))
        throw failure(systemReason(GetLastError()));
    const std::uintmax_t size = reported.QuadPart > 0 ? std::uintmax_t(reported.QuadPart) : 0;
    if (size > cap)
        throw failure(tooLargeReason(groupedDigits(size), cap));

    const std::size_t limit = cap == SIZE_MAX ? cap : cap + 1;
    std::vector<std::uint8_t> bytes(std::min<std::uintmax_t>(limit, size > 0 ? size + 1 : 4096));
    std::size_t total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total == limit)
                break;
            bytes.resize(total > limit / 2 ? limit : total * 2);
        }
        const DWORD wanted = DWORD(std::min<std::size_t>(bytes.size() - total, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file.get(), bytes.data() + total, wanted, &n, nullptr))
            throw failure(systemReason(GetLastError()));
        if (n == 0)
            break;
        total += n;
        if (n < wanted && total == size)
            break;
    }
    if (total > cap)
        throw failure(tooLargeReason("more than " + groupedDigits(cap), cap));
    bytes.resize(total);
    return bytes;
}

void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    const FileToWrite one[] = {{path, bytes}};
    writeFilesAtomically(one, durability);
}

void writeFileInPlace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const auto failure = [&](std::string reason) { return FileError(FileError::Kind::Create, path, std::move(reason)); };

    const std::wstring wide = wideFromUtf8(path);
    {
        const Handle look(openToLookAt(wide));
        if (look.valid()) {
            if (const auto kind = nonRegularKind(look.get()))
                throw failure(notRegularReason(*kind));
        }
    }
    const Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw failure(systemReason(GetLastError()));
    if (const auto kind = nonRegularKind(file.get()))
        throw failure(notRegularReason(*kind));
    // Emptied only once it is known to be a file.
    if (!SetEndOfFile(file.get()))
        throw failure(systemReason(GetLastError()));
    if (const DWORD error = writeAll(file.get(), bytes))
        throw failure(systemReason(error));
}

void writeFilesAtomically(std::span<const FileToWrite> files, Durability durability)
{
    std::optional<HeldSignals> held;
    std::vector<Pending> pending(files.size());

    for (std::size_t i = 0; i < files.size(); ++i) {
        pending[i].path = files[i].path;
        writeTemporary(pending[i], files[i].bytes, durability);
    }
    if (file_io_hooks::afterTemporariesWritten)
        file_io_hooks::afterTemporariesWritten();

    held.emplace();
    if (pending.size() > 1) {
        for (Pending& p : pending) {
            if (p.existed)
                takeBackup(p);
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (file_io_hooks::beforeReplacing)
            file_io_hooks::beforeReplacing(i);
        std::string trouble;
        if (const DWORD error = replace(pending[i], trouble)) {
            trouble += putBack(std::span(pending).first(i));
            throw pending[i].failure(systemReason(error) + trouble);
        }
    }
}

void removeTemporaryFilesOnSignals()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    SetConsoleCtrlHandler(removeTemporariesAndEnd, TRUE);
}

void removeLiveTemporaryFiles() noexcept
{
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == Live)
            DeleteFileW(slot.path);
    }
}

} // namespace rw
