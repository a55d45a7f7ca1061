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

#include "platform/atomic_write_system.h"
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

// Why path could not be opened: a link (or junction) that leads nowhere or
// round to itself is named as one, in the words the POSIX build uses.
std::string unreachableReason(const std::string& path, DWORD error)
{
    if (error == ERROR_CANT_RESOLVE_FILENAME)
        return notRegularReason(NonRegularKind::LinkLoop);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileExW(wideFromUtf8(path).c_str(), FindExInfoBasic, &found,
                                               FindExSearchNameMatch, nullptr, 0);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                return notRegularReason(NonRegularKind::DanglingLink);
        }
    }
    return systemReason(error);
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

// Stands in for blocking SIGINT and SIGTERM: a Ctrl+C (or a closing console)
// that comes while files are being swapped waits for the swap to end, and
// once it has come no new swap begins.
std::atomic<int> holding{0};
std::atomic<bool> ending{false};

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

std::string hiddenNameIn(const std::string& folder, const char* suffix = "")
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
    return name + suffix;
}

constexpr int NameAttempts = 100;

// What a replaced file's attributes pass on to the file that replaces it,
// as a mode does on POSIX systems (the read-only mark, see moveOver).
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Makes a new file under a fresh name in folder. Returns 0 or the error.
DWORD createFresh(const std::string& folder, std::string& path, std::wstring& wide, Handle& handle,
                  const char* suffix = "")
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder, suffix);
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

// A new temporary file in folder, in the console handler's table before a
// Ctrl+C can come. Returns 0 or the error.
DWORD createTemporary(const std::string& folder, atomic_write::Temporary& temporary, Handle& handle)
{
    const atomic_write::HeldSignals held;
    std::wstring wide;
    if (const DWORD error = createFresh(folder, temporary.path, wide, handle))
        return error;
    temporary.slot = track(wide);
    return 0;
}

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
        throw failure(unreachableReason(path, GetLastError()));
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
    Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw failure(systemReason(GetLastError()));
    if (const auto kind = nonRegularKind(file.get()))
        throw failure(notRegularReason(*kind));
    // Emptied only once it is known to be a file.
    if (!SetEndOfFile(file.get()))
        throw failure(systemReason(GetLastError()));
    if (const DWORD error = writeAll(file.get(), bytes)) {
        // A part of a picture would show as a broken one: emptied, for a
        // reader holding it open, and removed where that is allowed.
        LARGE_INTEGER start {};
        if (SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN))
            SetEndOfFile(file.get());
        CloseHandle(file.release());
        DeleteFileW(wide.c_str());
        throw failure(systemReason(error));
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

// ---- The steps of an atomic write (atomic_write.cpp) ----------------------

namespace atomic_write {

Failure writeTemporary(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability,
                       Replacement& into)
{
    into.target = path;
    DWORD kept = 0; // the attributes of the file replaced that its replacement takes
    {
        const Handle existing(openToLookAt(wideFromUtf8(path)));
        if (existing.valid()) {
            if (const auto kind = nonRegularKind(existing.get()))
                return notRegularReason(*kind);
            into.existed = true;
            BY_HANDLE_FILE_INFORMATION info {};
            if (GetFileInformationByHandle(existing.get(), &info))
                kept = info.dwFileAttributes & KeptAttributes;
        } else {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED)
                into.existed = true; // a file in use: its replacement will say so
            else if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                return systemReason(error);
        }
    }

    Handle handle;
    if (const DWORD error = createTemporary(folderOf(path), into.temporary, handle))
        return systemReason(error);
    if (const DWORD error = writeAll(handle.get(), bytes))
        return systemReason(error);
    if (durability == Durability::Flushed && !FlushFileBuffers(handle.get()))
        return systemReason(GetLastError());
    if (!CloseHandle(handle.release()))
        return systemReason(GetLastError());
    // As the POSIX build gives the temporary the mode of the file it
    // replaces. The read-only mark is not among these: it would keep the
    // temporary from being removed; moveOver passes it on instead.
    if (kept != 0) {
        const std::wstring wide = wideFromUtf8(into.temporary.path);
        const DWORD own = GetFileAttributesW(wide.c_str());
        if (own != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(wide.c_str(), own | kept);
    }
    return std::nullopt;
}

void untrack(int slot) noexcept
{
    if (slot >= 0)
        slots[slot].state.store(Free, std::memory_order_release);
}

// A second hard link where the volume has them (NTFS), or else an empty
// placeholder.
Failure keepBackup(const std::string& target, Backup& backup)
{
    const std::string folder = folderOf(target);
    const std::wstring wideTarget = wideFromUtf8(target);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder, BackupSuffix);
        if (CreateHardLinkW(wideFromUtf8(candidate).c_str(), wideTarget.c_str(), nullptr)) {
            backup.path = std::move(candidate);
            return std::nullopt;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    Handle placeholder;
    std::wstring wide;
    if (const DWORD error = createFresh(folder, backup.path, wide, placeholder, BackupSuffix))
        return systemReason(error);
    backup.aside = true;
    return std::nullopt;
}

// Opened sharing nothing but deletion, for as long as its write runs: no
// other run can open it until the system closes the handle, which it does
// when the program ends, however it ends.
Failure createJournal(const std::string& folder, std::span<const std::uint8_t> content, Journal& journal)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = hiddenNameIn(folder, JournalSuffix);
        const std::wstring wide = wideFromUtf8(candidate);
        Handle handle(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (!handle.valid()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return systemReason(error);
        }
        if (const DWORD error = writeAll(handle.get(), content)) {
            handle.reset(INVALID_HANDLE_VALUE);
            DeleteFileW(wide.c_str());
            return systemReason(error);
        }
        journal.path = std::move(candidate);
        journal.handle = reinterpret_cast<std::intptr_t>(handle.release());
        return std::nullopt;
    }
    return systemReason(ERROR_FILE_EXISTS);
}

void endJournal(Journal& journal) noexcept
{
    if (journal.handle == -1)
        return;
    DeleteFileW(wideFromUtf8(journal.path).c_str());
    CloseHandle(reinterpret_cast<HANDLE>(journal.handle));
    journal.handle = -1;
}

bool takeAbandonedJournal(const std::string& path, Journal& journal, std::vector<std::uint8_t>& content)
{
    Handle handle(CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid() || nonRegularKind(handle.get()))
        return false;
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart > 64 * 1024)
        return false;
    content.resize(std::size_t(size.QuadPart));
    DWORD read = 0;
    if (!content.empty() && (!ReadFile(handle.get(), content.data(), DWORD(content.size()), &read, nullptr)
                             || read != content.size()))
        return false;
    journal.path = path;
    journal.handle = reinterpret_cast<std::intptr_t>(handle.release());
    return true;
}

bool isAbandonedTemporary(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!GetFileAttributesExW(wideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return false;
    FILETIME nowTime {};
    GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& t) { return std::uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    // FILETIME counts tenths of microseconds.
    return ticks(nowTime) > ticks(data.ftLastWriteTime)
        && ticks(nowTime) - ticks(data.ftLastWriteTime) > std::uint64_t(AbandonedAfterSeconds) * 10'000'000u;
}

// A read-only file is replaced as on POSIX systems, where the folder's
// permission decides and the new file takes the old one's mode: Windows
// refuses to move anything onto it, so the mark comes off just for the
// move and is then the new file's, or back on the old one if the move
// failed. Putting a backup back the same way gives it the mark again.
Failure moveOver(const std::string& from, const std::string& to)
{
    const std::wstring wideTo = wideFromUtf8(to);
    const DWORD replaced = GetFileAttributesW(wideTo.c_str());
    const bool readOnly = replaced != INVALID_FILE_ATTRIBUTES && (replaced & FILE_ATTRIBUTE_READONLY)
                       && !(replaced & FILE_ATTRIBUTE_DIRECTORY);
    if (readOnly)
        SetFileAttributesW(wideTo.c_str(), replaced & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (MoveFileExW(wideFromUtf8(from).c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (readOnly) {
            const DWORD moved = GetFileAttributesW(wideTo.c_str());
            if (moved != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesW(wideTo.c_str(), moved | FILE_ATTRIBUTE_READONLY);
        }
        return std::nullopt;
    }
    const DWORD error = GetLastError();
    if (readOnly)
        SetFileAttributesW(wideTo.c_str(), replaced);
    return systemReason(error);
}

// Without MOVEFILE_REPLACE_EXISTING a move never replaces what is there.
Failure moveToNew(const std::string& from, const std::string& to, bool& exists)
{
    exists = false;
    if (MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        exists = true;
        return fileExistsReason();
    }
    return systemReason(error);
}

bool removeFile(const std::string& path) { return DeleteFileW(wideFromUtf8(path).c_str()); }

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

// Nothing to do: MOVEFILE_WRITE_THROUGH returns only once the move is on
// disk.
void syncFolder(const std::string&) noexcept {}

void holdSignals() noexcept
{
    holding.fetch_add(1);
    while (ending.load()) {
        // The process is being ended; this thread only has to wait for it.
        holding.fetch_sub(1);
        Sleep(INFINITE);
    }
}

void releaseSignals() noexcept { holding.fetch_sub(1); }

} // namespace atomic_write

} // namespace rw
