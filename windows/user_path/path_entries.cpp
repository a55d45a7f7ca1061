/*
 * Edits a PATH string without touching the registry. The string is split at semicolons into views,
 * each entry is compared with the folder, first as written and then expanded, and a new string is
 * built only when something changes. Entries that stay are copied character for character, quotes
 * and variables included.
 */
#include "windows/user_path/path_entries.h"

#include <windows.h>

#include <vector>

namespace rw::win {

namespace {

std::wstring_view trimmed(std::wstring_view entry)
{
    while (!entry.empty() && (entry.front() == L' ' || entry.front() == L'"'))
        entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == L' ' || entry.back() == L'"' || entry.back() == L'\\'
                              || entry.back() == L'/'))
        entry.remove_suffix(1);
    return entry;
}

bool sameFolder(std::wstring_view a, std::wstring_view b)
{
    a = trimmed(a);
    b = trimmed(b);
    // An entry that trims to nothing names no folder. Lengths are passed because views need not
    // end in a null.
    return !a.empty() && CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Empty entries are kept: "a;;b" gives three, and an empty path gives one. The views point into
// path's text.
std::vector<std::wstring_view> entriesOf(std::wstring_view path)
{
    std::vector<std::wstring_view> entries;
    for (;;) {
        const auto end = path.find(L';');
        entries.push_back(path.substr(0, end));
        if (end == std::wstring_view::npos)
            return entries;
        path.remove_prefix(end + 1);
    }
}

} // namespace

bool namesFolder(std::wstring_view entry, std::wstring_view folder, const ExpandVariables& expand)
{
    if (sameFolder(entry, folder))
        return true;
    // The expanded string is a temporary that lives until sameFolder has returned.
    return entry.find(L'%') != std::wstring_view::npos && sameFolder(expand(entry), folder);
}

std::optional<std::wstring> pathWithFolder(std::wstring_view path, std::wstring_view folder,
                                           const ExpandVariables& expand)
{
    for (const std::wstring_view entry : entriesOf(path))
        if (namesFolder(entry, folder, expand))
            return std::nullopt;
    std::wstring out(path);
    if (!out.empty() && out.back() != L';')
        out += L';';
    out += folder;
    return out;
}

std::optional<std::wstring> pathWithoutFolder(std::wstring_view path, std::wstring_view folder,
                                              const ExpandVariables& expand)
{
    std::wstring out;
    bool removed = false;
    bool first = true;
    for (const std::wstring_view entry : entriesOf(path)) {
        if (namesFolder(entry, folder, expand)) {
            removed = true;
            continue;
        }
        // A flag rather than a test for empty out: removing D:\B from ";C:\A;D:\B" must keep the
        // leading semicolon.
        if (!first)
            out += L';';
        out += entry;
        first = false;
    }
    if (!removed)
        return std::nullopt;
    return out;
}

} // namespace rw::win
