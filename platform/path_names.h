#pragma once

// The file-name part and the extension of a path, as the system the program
// runs on reads paths: "/" separates folders, and on Windows "\" and a
// drive's ":" as well.

#include <string>
#include <string_view>

namespace rw {

// The text after the last separator; the whole path when it has none.
std::string fileNamePart(std::string_view path);

// From the last "." of the file-name part to the end, dot included; empty
// when the file-name part has no dot.
std::string fileExtension(std::string_view path);

// The path without its extension.
std::string withoutExtension(std::string_view path);

// Whether fileExtension(path) is extension (dot included), ignoring ASCII
// case: designs made on Windows come as .TD4, .td4 and .Td4 alike.
bool hasExtension(std::string_view path, std::string_view extension);

// name inside folder, joined by "/" (which Windows takes too) unless folder
// is empty or already ends in a separator.
std::string pathInFolder(std::string_view folder, std::string_view name);

// path as the program prints it: on Windows with "\" only, the separator
// its own programs show, however it was put together ("/" joins the names a
// folder's walk finds, and a user may type either); elsewhere as it is.
std::string shownPath(std::string_view path);

// A design (.TD4) or preview picture (.TP4) by its name.
bool isDesignFileName(std::string_view path);
bool isPreviewFileName(std::string_view path);

} // namespace rw
