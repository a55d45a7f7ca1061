#include "platform/file_system.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/path_names.h"
#include "platform/wide_text.h"
#else
#include <sys/stat.h>
#endif

namespace rw {

#ifdef _WIN32

bool anythingAt(const std::string& path)
{
    return GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string nameAsListed(const std::string& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(wideFromUtf8(path).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return path;
    FindClose(search);
    const std::string listed = utf8FromWide(found.cFileName);
    const std::string name = fileNamePart(path);
    return path.substr(0, path.size() - name.size()) + listed;
}

std::string fileAsListed(const std::string& path, bool anything)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(wideFromUtf8(path).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !anything)
        return {};
    const std::string name = fileNamePart(path);
    return path.substr(0, path.size() - name.size()) + utf8FromWide(found.cFileName);
}

namespace {

struct FileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
};

// Opened for no access at all, with every sharing mode, so that neither a
// file another program holds nor a folder is refused.
bool identityOf(const std::string& path, FileIdentity& identity)
{
    const HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return known;
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    FileIdentity first, second;
    return identityOf(a, first) && identityOf(b, second) && first.volume == second.volume
        && first.high == second.high && first.low == second.low;
}

bool isFolderLink(const std::string& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(wideFromUtf8(path).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    // The tag of a reparse point is in dwReserved0. A Linux symbolic link on
    // a WSL volume has a tag of its own.
    constexpr DWORD LinuxSymlinkTag = 0xA000001D;
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
        && (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT
            || found.dwReserved0 == LinuxSymlinkTag);
}

std::optional<FolderIdentity> folderIdentity(const std::string& path)
{
    // Backup semantics open a folder; nothing is read from it.
    const HANDLE folder = CreateFileW(wideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool known = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    if (!known)
        return std::nullopt;
    return FolderIdentity{info.dwVolumeSerialNumber,
                          std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

#else

bool anythingAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string nameAsListed(const std::string& path) { return path; }

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool isFolderLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<FolderIdentity> folderIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FolderIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

#endif

} // namespace rw
