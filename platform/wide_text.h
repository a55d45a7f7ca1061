#pragma once

// UTF-8 and the UTF-16 that the Windows API takes. Windows only.

#include <string>
#include <string_view>

namespace rw {

// Bytes that are not UTF-8 become U+FFFD: no file has such a name on Windows.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

} // namespace rw
