#include "platform/file_reasons.h"

namespace rw {

std::string notRegularReason(NonRegularKind kind)
{
    const char* what = kind == NonRegularKind::Folder    ? "a folder"
                     : kind == NonRegularKind::NamedPipe ? "a named pipe"
                     : kind == NonRegularKind::Device    ? "a device"
                     : kind == NonRegularKind::Socket    ? "a socket"
                     : kind == NonRegularKind::DanglingLink ? "a link to nothing"
                     : kind == NonRegularKind::LinkLoop  ? "a loop of links"
                                                         : "an unusual kind of file";
    return std::string("Not a regular file (") + what + ")";
}

std::string fileExistsReason() { return "File exists"; }

std::string groupedDigits(std::uintmax_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

std::string tooLargeReason(const std::string& size, std::size_t cap)
{
    return "File too large (" + size + " bytes; at most " + groupedDigits(cap) + " are read)";
}

} // namespace rw
