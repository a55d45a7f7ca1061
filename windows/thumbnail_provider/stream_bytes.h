#pragma once

// A file handed over as an IStream, read into memory whole.

#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rw::win {

struct StreamContent {
    HRESULT result = S_OK;
    std::vector<std::uint8_t> bytes;
};

// Every byte from the stream's current position to its end, when there are
// at most cap: a larger stream is refused with
// HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) after reading at most cap + 1
// bytes, so a huge file never fills memory. A read error gives its HRESULT.
StreamContent readStream(IStream& stream, std::size_t cap);

// The name the stream gives itself (IStream::Stat), as UTF-8; empty when it
// has none. Explorer's streams over files name the file.
std::string streamName(IStream& stream);

} // namespace rw::win
