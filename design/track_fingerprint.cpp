#include "design/track_fingerprint.h"

#include <array>

#ifndef RIDEWRIGHT_WITHOUT_ZLIB
#include <zlib.h>
#endif

namespace rw {

namespace {

constexpr std::uint32_t Polynomial = 0x04C11DB7u;

std::uint8_t reverseBits(std::uint8_t b)
{
    b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

std::uint32_t reverseBits(std::uint32_t r)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 32; ++i) {
        out = (out << 1) | (r & 1u);
        r >>= 1;
    }
    return out;
}

// The register walked one bit at a time. Only used for the five- and
// six-byte designs that the table-driven form below does not cover.
std::uint32_t bitSerial(std::span<const std::uint8_t> d)
{
    const std::size_t n = d.size();
    std::uint32_t r = std::uint32_t(reverseBits(d[0])) << 24 | std::uint32_t(reverseBits(d[1])) << 16
                    | std::uint32_t(reverseBits(d[2])) << 8 | reverseBits(d[3]);
    r = ~r;
    auto feed = [&r](std::uint8_t byte) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool top = r & 0x80000000u;
            r = (r << 1) | ((byte >> bit) & 1u);
            if (top)
                r ^= Polynomial;
        }
    };
    for (std::size_t i = 4; i < n; ++i)
        feed(d[i]);
    feed(d[n - 1]);
    return ~reverseBits(r);
}

#ifdef RIDEWRIGHT_WITHOUT_ZLIB
// The browser build has no zlib. A byte at a time from one table, the CRC
// of an 8 KB design was most of the time opening took there; eight tables
// take eight bytes a step (slicing-by-8) and give the same values.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Made on first use rather than at compile time: 8 KB of tables would be 8 KB
// more for the page to download.
CrcTables makeCrcTables()
{
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = c & 1u ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

std::uint32_t standardCrc(std::span<const std::uint8_t> d)
{
    static const CrcTables Crc = makeCrcTables();
    std::uint32_t c = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + 8 <= d.size(); i += 8) {
        const std::uint32_t low = c ^ (std::uint32_t(d[i]) | std::uint32_t(d[i + 1]) << 8
                                       | std::uint32_t(d[i + 2]) << 16 | std::uint32_t(d[i + 3]) << 24);
        c = Crc[7][low & 0xFFu] ^ Crc[6][(low >> 8) & 0xFFu] ^ Crc[5][(low >> 16) & 0xFFu] ^ Crc[4][low >> 24]
          ^ Crc[3][d[i + 4]] ^ Crc[2][d[i + 5]] ^ Crc[1][d[i + 6]] ^ Crc[0][d[i + 7]];
    }
    for (; i < d.size(); ++i)
        c = Crc[0][(c ^ d[i]) & 0xFFu] ^ (c >> 8);
    return ~c;
}
#else
std::uint32_t standardCrc(std::span<const std::uint8_t> d)
{
    std::uint32_t crc = 0;
    std::size_t remaining = d.size();
    const std::uint8_t* p = d.data();
    while (remaining > 0) {
        const uInt chunk = remaining > 0x40000000u ? 0x40000000u : uInt(remaining);
        crc = std::uint32_t(crc32(crc, p, chunk));
        p += chunk;
        remaining -= chunk;
    }
    return crc;
}
#endif

} // namespace

std::uint32_t trackFingerprint(std::span<const std::uint8_t> d)
{
    const std::size_t n = d.size();
    if (n <= 4)
        return 0;
    if (n < 7)
        return bitSerial(d);

    // Without the closing zero bits, the register's last 32 input bits (the
    // last three bytes and the repeated last byte) have not yet been divided
    // through; they come out XORed onto the standard CRC of what precedes them.
    const std::uint32_t crc = standardCrc(d.first(n - 3));
    const std::uint32_t tail = std::uint32_t(d[n - 3]) | std::uint32_t(d[n - 2]) << 8
                             | std::uint32_t(d[n - 1]) << 16 | std::uint32_t(d[n - 1]) << 24;
    return crc ^ tail;
}

} // namespace rw
