#pragma once

// A PATH value as the user's environment keeps it: entries separated by
// ";", each a folder, perhaps quoted, perhaps naming a variable such as
// %LOCALAPPDATA%. Only the entry being added or removed is touched, so a
// PATH of any length comes back whole.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rw::win {

// Expands the %VARIABLES% in a PATH entry, as Windows does when it builds a
// program's environment.
using ExpandVariables = std::function<std::wstring(std::wstring_view)>;

// Whether entry names folder: the same letters in any case, with or without
// quotes around it, a trailing backslash or variables still to expand.
bool namesFolder(std::wstring_view entry, std::wstring_view folder, const ExpandVariables& expand);

// path with folder added as its last entry; nullopt when an entry already
// names it.
std::optional<std::wstring> pathWithFolder(std::wstring_view path, std::wstring_view folder,
                                           const ExpandVariables& expand);

// path without the entries that name folder, the rest as they were;
// nullopt when none does.
std::optional<std::wstring> pathWithoutFolder(std::wstring_view path, std::wstring_view folder,
                                              const ExpandVariables& expand);

} // namespace rw::win
