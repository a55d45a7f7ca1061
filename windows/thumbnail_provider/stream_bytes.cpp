#include "windows/thumbnail_provider/stream_bytes.h"

#include <algorithm>

#include "platform/wide_text.h"

namespace rw::win {

StreamContent readStream(IStream& stream, std::size_t cap)
{
    StreamContent content;
    // Stat's size is only a hint (a stream may not know it, or the file may
    // grow): the reads themselves decide, one byte past cap at most.
    constexpr ULONG Chunk = 64 * 1024;
    for (;;) {
        const std::size_t have = content.bytes.size();
        const ULONG want = ULONG(std::min<std::size_t>(Chunk, cap + 1 - have));
        content.bytes.resize(have + want);
        ULONG got = 0;
        const HRESULT hr = stream.Read(content.bytes.data() + have, want, &got);
        content.bytes.resize(have + std::min(got, want));
        if (FAILED(hr)) {
            content.result = hr;
            content.bytes.clear();
            return content;
        }
        if (content.bytes.size() > cap) {
            content.result = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
            content.bytes.clear();
            return content;
        }
        // S_FALSE, or fewer bytes than asked for, is the end of the stream.
        if (hr == S_FALSE || got < want)
            return content;
    }
}

std::string streamName(IStream& stream)
{
    STATSTG stat{};
    if (FAILED(stream.Stat(&stat, STATFLAG_DEFAULT)))
        return {};
    std::string name;
    if (stat.pwcsName) {
        name = utf8FromWide(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
    }
    return name;
}

} // namespace rw::win
