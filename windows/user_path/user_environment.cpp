/*
 * Reads the user's PATH from the registry and writes it back. The value's type travels with its
 * text in UserPath, so a caller that changes only the text keeps the type. Both functions return a
 * registry status, and a missing value counts as an empty PATH rather than an error.
 */
#include "windows/user_path/user_environment.h"

namespace rw::win {

namespace {

// Serves both as the key's name and as the text broadcast after a write, which Windows programs
// expect to be "Environment".
constexpr const wchar_t* EnvironmentKey = L"Environment";
constexpr const wchar_t* PathName = L"Path";

} // namespace

LSTATUS readUserPath(UserPath& path)
{
    path = {};
    DWORD bytes = 0;
    // RRF_NOEXPAND: the value as stored, variables and all, so that writing
    // it back keeps them.
    constexpr DWORD Flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    for (;;) {
        LSTATUS status =
            RegGetValueW(HKEY_CURRENT_USER, EnvironmentKey, PathName, Flags, &path.type, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) {
            path.type = REG_EXPAND_SZ;
            return ERROR_SUCCESS;
        }
        if (status != ERROR_SUCCESS)
            return status;
        // One character more than reported. For C:\A reported as 10 bytes, the buffer holds 6
        // characters; the second call sets bytes to 10, and the resize to 5 leaves one null to
        // strip.
        path.value.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = DWORD(path.value.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_CURRENT_USER, EnvironmentKey, PathName, Flags, &path.type, path.value.data(),
                              &bytes);
        // Grown between the two calls: ask again.
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            return status;
        path.value.resize(bytes / sizeof(wchar_t));
        while (!path.value.empty() && path.value.back() == L'\0')
            path.value.pop_back();
        return ERROR_SUCCESS;
    }
}

LSTATUS writeUserPath(const UserPath& path)
{
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, EnvironmentKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                     nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    if (path.value.empty()) {
        status = RegDeleteValueW(key, PathName);
        // Nothing to delete is already the wanted state.
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    } else {
        // The size is in bytes and includes the terminating null: C:\A is written as 10.
        status = RegSetValueExW(key, PathName, 0, path.type, reinterpret_cast<const BYTE*>(path.value.c_str()),
                                DWORD((path.value.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    if (status == ERROR_SUCCESS)
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(EnvironmentKey),
                            SMTO_ABORTIFHUNG, 5000, nullptr);
    // Reports the registry's outcome only; a window that ignores the broadcast or times out does
    // not make the write fail.
    return status;
}

} // namespace rw::win
