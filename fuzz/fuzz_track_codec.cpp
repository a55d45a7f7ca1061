// Any file image decodes without fault, and what it decodes to survives
// encoding and decoding again unchanged.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "design/track_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rw::MemoryStream file(std::vector<std::uint8_t>(data, data + size));
    rw::MemoryStream design;
    rw::decodeTrackFile(file, design);

    rw::MemoryStream saved;
    saved.copyFrom(design);
    rw::encodeTrackFile(saved);
    rw::appendTrackChecksum(saved);

    rw::MemoryStream again;
    rw::decodeTrackFile(saved, again);
    if (!std::equal(design.bytes().begin(), design.bytes().end(), again.bytes().begin(), again.bytes().end()))
        std::abort();
    return 0;
}
