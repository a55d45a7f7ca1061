#include "windows/user_path/path_entries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::wstring Folder = L"C:\\Users\\Ana\\AppData\\Local\\Programs\\Ridewright";

std::wstring expand(std::wstring_view entry)
{
    std::wstring out(entry);
    const std::wstring variable = L"%LOCALAPPDATA%";
    if (const auto at = out.find(variable); at != std::wstring::npos)
        out.replace(at, variable.size(), L"C:\\Users\\Ana\\AppData\\Local");
    return out;
}

// Far past the 1024 characters an installer's strings hold.
std::wstring longPath()
{
    std::wstring path;
    for (int i = 0; path.size() < 5000; ++i)
        path += L"C:\\Tools\\Folder" + std::to_wstring(i) + L";";
    path.pop_back();
    return path;
}

struct Case {
    std::wstring path;
    std::optional<std::wstring> added;
    std::optional<std::wstring> removed;
};

TEST(UserPath, EntriesAddedAndRemovedAlone)
{
    const std::wstring other = L"C:\\Tools";
    const Case cases[] = {
        {L"", Folder, std::nullopt},
        {other, other + L";" + Folder, std::nullopt},
        {other + L";", other + L";" + Folder, std::nullopt},
        // Another folder whose name begins with ours is not ours.
        {Folder + L"2", Folder + L"2;" + Folder, std::nullopt},
        {Folder, std::nullopt, L""},
        {other + L";" + Folder + L";C:\\Games", std::nullopt, other + L";C:\\Games"},
        // Written by hand: another case, a trailing backslash, quotes, a
        // variable; every spelling of it goes.
        {L"c:\\users\\ana\\appdata\\local\\programs\\RIDEWRIGHT\\;" + other, std::nullopt, other},
        {L"\"" + Folder + L"\";" + other, std::nullopt, other},
        {other + L";%LOCALAPPDATA%\\Programs\\Ridewright", std::nullopt, other},
        {Folder + L";" + other + L";" + Folder, std::nullopt, other},
        // Empty entries that were there stay there.
        {other + L";;C:\\Games;" + Folder, std::nullopt, other + L";;C:\\Games"},
        {longPath(), longPath() + L";" + Folder, std::nullopt},
        {longPath() + L";" + Folder, std::nullopt, longPath()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rw::win::pathWithFolder(c.path, Folder, expand), c.added) << c.path.size();
        EXPECT_EQ(rw::win::pathWithoutFolder(c.path, Folder, expand), c.removed) << c.path.size();
    }
}

} // namespace
