// ridewright-user-path add|remove FOLDER
//
// Run by the installer and its uninstaller to put the install folder on the
// user's PATH and take it off again. An installer's own string handling
// would cut a long PATH short and lose the user's entries; this reads and
// writes the value whole. Exit status: 0 when done (or nothing to do), 1
// when the registry refused, 2 for usage errors.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "windows/user_path/path_entries.h"
#include "windows/user_path/user_environment.h"

namespace {

std::wstring expandVariables(std::wstring_view entry)
{
    const std::wstring text(entry);
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0)
        return text;
    std::wstring out(size, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), out.data(), size);
    if (written == 0 || written > size)
        return text;
    out.resize(written - 1);
    return out;
}

int failed(const char* what, LSTATUS status)
{
    std::fprintf(stderr, "ridewright-user-path: cannot %s the user's PATH (error %ld)\n", what, long(status));
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool add = argc == 3 && std::wcscmp(argv[1], L"add") == 0;
    const bool remove = argc == 3 && std::wcscmp(argv[1], L"remove") == 0;
    if ((!add && !remove) || !*argv[2]) {
        std::fprintf(stderr, "usage: ridewright-user-path add|remove FOLDER\n");
        return 2;
    }
    rw::win::UserPath path;
    if (const LSTATUS status = rw::win::readUserPath(path); status != ERROR_SUCCESS)
        return failed("read", status);
    const auto changed = add ? rw::win::pathWithFolder(path.value, argv[2], expandVariables)
                             : rw::win::pathWithoutFolder(path.value, argv[2], expandVariables);
    if (!changed)
        return 0;
    path.value = *changed;
    if (const LSTATUS status = rw::win::writeUserPath(path); status != ERROR_SUCCESS)
        return failed("write", status);
    return 0;
}
