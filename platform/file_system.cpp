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

#else

bool anythingAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string nameAsListed(const std::string& path) { return path; }

#endif

} // namespace rw
