#pragma once

// Paths are UTF-8 text everywhere in the program. std::filesystem on Windows
// reads a narrow string in the system's ANSI code page, which mangles every
// name outside ASCII, so paths cross into and out of it only through these.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace rw {

inline std::filesystem::path nativePath(std::string_view utf8)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

inline std::string utf8Path(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

// A path a walk of the folder `walked` came to: the folder as the user wrote
// it, then the names below it joined by "/", which Windows takes as well as
// "\" and which keeps a walk's order the same on every system. Printed, it
// takes the system's own separator (shownPath in path_names.h).
inline std::string walkedPath(const std::filesystem::path& found, std::string_view walked)
{
    std::string text = utf8Path(found);
#ifdef _WIN32
    for (std::size_t i = std::min(walked.size(), text.size()); i < text.size(); ++i)
        if (text[i] == '\\')
            text[i] = '/';
#else
    (void)walked;
#endif
    return text;
}

} // namespace rw
