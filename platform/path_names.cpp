#include "platform/path_names.h"

namespace rw {

namespace {

std::size_t fileNameStart(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

std::size_t extensionStart(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos || dot < fileNameStart(path) ? path.size() : dot;
}

} // namespace

std::string fileNamePart(std::string_view path) { return std::string(path.substr(fileNameStart(path))); }
std::string fileExtension(std::string_view path) { return std::string(path.substr(extensionStart(path))); }
std::string withoutExtension(std::string_view path) { return std::string(path.substr(0, extensionStart(path))); }

} // namespace rw
