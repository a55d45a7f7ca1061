// The command line from the system, in UTF-16 whatever the code page, split
// and expanded by the program's own rules, with the folders' names listed
// and compared as the file system compares them.

#include "platform/program_arguments.h"

#include <windows.h>

#include "platform/command_line_words.h"
#include "platform/wide_text.h"

namespace rw {

namespace {

std::vector<ListedName> listFolder(const std::string& folder)
{
    std::string search = folder;
    if (!search.empty() && search.back() != '\\' && search.back() != '/' && search.back() != ':')
        search += '\\';
    search += '*';
    std::vector<ListedName> names;
    WIN32_FIND_DATAW found;
    // Basic information only: the short 8.3 names, which the system's own
    // matching also tries ("*.TD4" finding "LONGNA~1.TD4" for
    // "Long name.TD4x"), are not wanted.
    const HANDLE handle = FindFirstFileExW(wideFromUtf8(search).c_str(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        names.push_back({utf8FromWide(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(handle, &found));
    FindClose(handle);
    return names;
}

// Upper case as the file system compares names: every letter, not only A-Z.
std::string folded(std::string_view text)
{
    std::wstring wide = wideFromUtf8(text);
    if (!wide.empty())
        CharUpperBuffW(wide.data(), DWORD(wide.size()));
    return utf8FromWide(wide);
}

bool matchesAsTheFileSystem(std::string_view pattern, std::string_view name)
{
    return matchesWildcard(folded(pattern), folded(name));
}

} // namespace

std::vector<std::string> programArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    arguments.push_back(argc > 0 ? argv[0] : "ridewright-cli");
    for (const CommandLineWord& word : splitCommandLine(utf8FromWide(GetCommandLineW()))) {
        if (!word.pattern) {
            arguments.push_back(word.text);
            continue;
        }
        for (std::string& path : expandPattern(word.text, listFolder, matchesAsTheFileSystem))
            arguments.push_back(std::move(path));
    }
    return arguments;
}

} // namespace rw
