/*
 * Converts each way with two calls to the system: the first, given no buffer, returns the length
 * needed, and the second fills a string of that length.
 */
#include "platform/wide_text.h"

#include <windows.h>

namespace rw {

std::wstring wideFromUtf8(std::string_view text)
{
    // The system's call fails on a length of 0, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string utf8FromWide(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace rw
