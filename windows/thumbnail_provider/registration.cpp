/*
 * Writes and removes the current user's registry entries that lead Explorer to this DLL.
 * Registering stops writing at the first failure and then calls the removal, so that no half-made
 * registration stays behind. Removal carries on past a failure and returns the first one it met.
 * Both finish by telling the shell that associations changed. The module handle must be set before
 * registering, since the DLL's path comes from it.
 */
#include "windows/thumbnail_provider/registration.h"

#include <shlobj.h>

#include <string>

#include "windows/thumbnail_provider/module_lifetime.h"
#include "windows/thumbnail_provider/provider_id.h"

namespace rw::win {

namespace {

const std::wstring Classes = L"Software\\Classes\\";
// Must stay below Classes: objects in one file are initialised in the order they are defined.
const std::wstring ClassKey = Classes + L"CLSID\\" + ThumbnailProviderIdText;
// The shell's name for "the thumbnail handler": IThumbnailProvider's IID.
constexpr const wchar_t* ThumbnailHandlerSlot = L"\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";
constexpr const wchar_t* Extensions[] = {L".td4", L".tp4"};

HRESULT setString(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    // The size of a REG_SZ is in bytes and includes the closing null: "Apartment" takes (9 + 1) *
    // 2 = 20.
    const auto bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    return HRESULT_FROM_WIN32(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(), bytes));
}

HRESULT setNumber(const std::wstring& key, const wchar_t* name, DWORD value)
{
    return HRESULT_FROM_WIN32(
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof(value)));
}

std::wstring modulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(moduleHandle(), path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A path that doesn't fit is cut short and the full buffer size returned, so only a
        // smaller length proves it whole. A path of exactly 260 characters fails here once, and is
        // read again into 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool namesThisClass(const std::wstring& key)
{
    // The class id's text is 38 characters and a null, so it fits. A longer value makes the read
    // fail and, like a missing one, counts as another handler's.
    wchar_t value[64] = {};
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes)
        != ERROR_SUCCESS)
        return false;
    return _wcsicmp(value, ThumbnailProviderIdText) == 0;
}

} // namespace

HRESULT registerForCurrentUser()
{
    const std::wstring dll = modulePath();
    if (dll.empty())
        return HRESULT_FROM_WIN32(GetLastError());
    HRESULT hr = setString(ClassKey, nullptr, L"Ridewright thumbnails");
    // Explorer hands a path (IInitializeWithFile) only to a handler it may
    // load outside its isolated host, and the preview beside a design needs
    // the path.
    if (SUCCEEDED(hr))
        hr = setNumber(ClassKey, L"DisableProcessIsolation", 1);
    if (SUCCEEDED(hr))
        hr = setString(ClassKey + L"\\InprocServer32", nullptr, dll);
    if (SUCCEEDED(hr))
        hr = setString(ClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    for (const wchar_t* extension : Extensions)
        if (SUCCEEDED(hr))
            hr = setString(Classes + extension + ThumbnailHandlerSlot, nullptr, ThumbnailProviderIdText);
    if (FAILED(hr)) {
        // The removal's own result is dropped, so the caller learns why the registration failed.
        unregisterForCurrentUser();
        return hr;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return S_OK;
}

HRESULT unregisterForCurrentUser()
{
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, ClassKey.c_str());
    // A class key that is already gone counts as removed, so unregistering twice succeeds.
    HRESULT result = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
    for (const wchar_t* extension : Extensions) {
        const std::wstring slot = Classes + extension + ThumbnailHandlerSlot;
        if (!namesThisClass(slot))
            continue;
        status = RegDeleteTreeW(HKEY_CURRENT_USER, slot.c_str());
        if (status != ERROR_SUCCESS && SUCCEEDED(result))
            result = HRESULT_FROM_WIN32(status);
        // Left when another handler lives there too.
        RegDeleteKeyW(HKEY_CURRENT_USER, (Classes + extension + L"\\ShellEx").c_str());
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result;
}

} // namespace rw::win
