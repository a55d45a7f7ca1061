/*
 * Splits and joins path text without asking the file system. The splits rest on two offsets, where
 * the file name starts and where its extension starts, so withoutExtension and fileExtension of
 * one path always add up to the whole path.
 */
#include "platform/path_names.h"

#include <algorithm>

#include "platform/letter_case.h"

namespace rw {

namespace {

// Windows takes "\" and a drive's ":" as separators too; on POSIX systems
// both are ordinary characters of a name, and only "/" separates.
#ifdef _WIN32
constexpr std::string_view Separators = "/\\:";
#else
constexpr std::string_view Separators = "/";
#endif

std::size_t fileNameStart(std::string_view path)
{
    const std::size_t separator = path.find_last_of(Separators);
    return separator == std::string_view::npos ? 0 : separator + 1;
}

std::size_t extensionStart(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    // A dot ahead of the file name belongs to a folder: in "a.b/c" it is at 1 and the name starts
    // at 4, so there is no extension. The answer is then the path's size, 5, where substr gives
    // empty text; npos would make it throw.
    return dot == std::string_view::npos || dot < fileNameStart(path) ? path.size() : dot;
}

} // namespace

std::string fileNamePart(std::string_view path) { return std::string(path.substr(fileNameStart(path))); }
std::string fileExtension(std::string_view path) { return std::string(path.substr(extensionStart(path))); }
std::string withoutExtension(std::string_view path) { return std::string(path.substr(0, extensionStart(path))); }

bool hasExtension(std::string_view path, std::string_view extension)
{
    return sameInAnyCase(path.substr(extensionStart(path)), extension);
}

std::string pathInFolder(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    // The empty test comes first because back() needs a character, and because "/" before the name
    // would turn a relative path into one from the root.
    if (!path.empty() && Separators.find(path.back()) == std::string_view::npos)
        path += '/';
    return path += name;
}

std::string shownPath(std::string_view path)
{
    std::string shown(path);
#ifdef _WIN32
    std::replace(shown.begin(), shown.end(), '/', '\\');
#endif
    return shown;
}

bool isDesignFileName(std::string_view path) { return hasExtension(path, ".TD4"); }
bool isPreviewFileName(std::string_view path) { return hasExtension(path, ".TP4"); }

} // namespace rw
