#include "design/track_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace rw {

namespace {

constexpr std::size_t TrailerSize = 4;
// The game never writes a block longer than this, though it reads up to 129.
constexpr std::size_t MaxBlock = 125;
// The longest block a file may hold: a run of 1 - (-128) bytes.
constexpr std::size_t MaxBlockRead = 129;
// The decoder's fixed-width writes: at least the longest literal (128) and
// the longest run, in whole 32-byte stores.
constexpr std::size_t WideLiteral = 128;
constexpr std::size_t WideRun = 160;
static_assert(WideRun >= MaxBlockRead);

// Fixed-width copies and fills in eight-byte steps, which compilers turn into
// a few vector moves; a memcpy or memset of the same fixed width can become a
// string instruction whose start-up alone costs more than a short block.
template <std::size_t Width>
void copyWide(std::uint8_t* to, const std::uint8_t* from)
{
    for (std::size_t k = 0; k < Width; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, from + k, 8);
        std::memcpy(to + k, &word, 8);
    }
}

template <std::size_t Width>
void fillWide(std::uint8_t* to, std::uint8_t value)
{
    const std::uint64_t word = 0x0101010101010101u * value;
    for (std::size_t k = 0; k < Width; k += 8)
        std::memcpy(to + k, &word, 8);
}

} // namespace

std::optional<std::vector<std::uint8_t>> decodeTrackBytes(std::span<const std::uint8_t> in, std::size_t cap,
                                                          bool* cutShort)
{
    // Signed on purpose: a file shorter than the trailer decodes to nothing.
    const std::ptrdiff_t n = std::ptrdiff_t(in.size());
    const std::ptrdiff_t dataEnd = std::max(n - std::ptrdiff_t(TrailerSize), std::ptrdiff_t(0));

    // The control bytes alone give the decoded size, so the design is
    // written into a buffer sized once, and a file that would pass the cap
    // is refused before anything is expanded. The same walk tells where the
    // last block ends, which for a file the game wrote is exactly where the
    // trailer begins.
    std::size_t size = 0;
    {
        std::ptrdiff_t at = 0;
        while (at < dataEnd && size <= cap) {
            const auto control = std::int8_t(in[std::size_t(at)]);
            size += control >= 0 ? std::size_t(control + 1) : std::size_t(1 - control);
            at += control >= 0 ? control + 2 : 2;
        }
        if (size > cap)
            return std::nullopt;
        if (cutShort)
            *cutShort = at > dataEnd;
    }

    // Zeroed as it is made, which is most of a design: a run of zeros
    // needs no writing of its own unless a wide write went over its place.
    //
    // A block is written with one copy of a fixed width, as wide as the
    // longest block, whenever the bytes on both sides allow it: a copy of
    // the block's own length costs more than its bytes, and a design is a
    // few hundred blocks. Whatever such a copy puts past the block's end is
    // overwritten by the blocks after it; dirty is how far that has gone.
    std::vector<std::uint8_t> out(size);
    std::uint8_t* to = out.data();
    std::uint8_t* const end = to + size;
    std::uint8_t* dirty = to;
    const std::uint8_t* from = in.data();
    std::ptrdiff_t at = 0;
    while (at < dataEnd) {
        // A block starts at most four bytes before the end (the trailer's
        // length), so its first two bytes are always there to read.
        const auto control = std::int8_t(from[at]);
        if (control >= 0) {
            const std::ptrdiff_t length = control + 1;
            if (n - at > std::ptrdiff_t(WideLiteral) && end - to >= std::ptrdiff_t(WideLiteral)) {
                copyWide<WideLiteral>(to, from + at + 1);
                dirty = std::max(dirty, to + WideLiteral);
            } else if (length <= 16 && n - at > 16 && end - to >= 16) {
                // Near the end of a file, where most literals are short.
                copyWide<16>(to, from + at + 1);
                dirty = std::max(dirty, to + 16);
            } else {
                // Near an end: a block that runs past the end of the file is
                // completed with the last byte read.
                const std::ptrdiff_t present = std::min(length, n - at - 1);
                std::memcpy(to, from + at + 1, std::size_t(present));
                const std::uint8_t last = from[at + present];
                if (present < length && (last != 0 || to + present < dirty))
                    std::memset(to + present, last, std::size_t(length - present));
            }
            to += length;
            at += length + 1;
        } else {
            const std::uint8_t value = from[at + 1];
            const std::ptrdiff_t length = 1 - control;
            if (value != 0 || to < dirty) {
                if (end - to >= std::ptrdiff_t(WideRun)) {
                    // No earlier write reached further than this one does,
                    // so after zeros nothing past the run is dirty.
                    fillWide<WideRun>(to, value);
                    dirty = value != 0 ? to + WideRun : to;
                } else {
                    std::memset(to, value, std::size_t(length));
                }
            }
            to += length;
            at += 2;
        }
    }
    return out;
}

namespace {

constexpr std::uint64_t EveryByte = 0x0101010101010101u;

// How many bytes from at on equal the one at at, up to the longest block.
std::size_t runLength(const std::uint8_t* in, std::size_t at, std::size_t size)
{
    const std::size_t end = std::min(size, at + MaxBlock);
    std::size_t i = at + 1;
    if constexpr (std::endian::native == std::endian::little) {
        // Thirty-two bytes at a time, a design being mostly long runs of
        // zeros; the lowest byte that differs ends the run. Bytes past the
        // longest block are read where the data has them, and do not count.
        const std::uint64_t pattern = EveryByte * in[at];
        const auto word = [&](std::size_t k) {
            std::uint64_t w;
            std::memcpy(&w, in + k, 8);
            return w ^ pattern;
        };
        for (; i < end && i + 32 <= size; i += 32) {
            if ((word(i) | word(i + 8) | word(i + 16) | word(i + 24)) == 0)
                continue;
            for (;; i += 8) {
                if (const std::uint64_t diff = word(i))
                    return std::min(i + std::size_t(std::countr_zero(diff)) / 8, end) - at;
            }
        }
        i = std::min(i, end);
    }
    while (i < end && in[i] == in[at])
        ++i;
    return i - at;
}

// Where the literal that starts at at ends: before the first byte after at
// that equals the byte after it (the two begin the next run), after 125
// bytes, or at the end of the data. The 125th byte joins without a look at
// the byte after it, as in the game.
std::size_t literalEnd(const std::uint8_t* in, std::size_t at, std::size_t size)
{
    const std::size_t full = std::min(size, at + MaxBlock);
    // A pair that ends the literal begins before this.
    const std::size_t pairLimit = std::min(size - 1, at + MaxBlock - 1);
    std::size_t i = at + 1;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight places at a time: each byte against the next, where a zero
        // byte of their difference is a pair; the lowest flag is exact.
        for (std::uint64_t a, b; i < pairLimit && i + 9 <= size; i += 8) {
            std::memcpy(&a, in + i, 8);
            std::memcpy(&b, in + i + 1, 8);
            const std::uint64_t x = a ^ b;
            if (const std::uint64_t pairs = (x - EveryByte) & ~x & (EveryByte << 7)) {
                const std::size_t pair = i + std::size_t(std::countr_zero(pairs)) / 8;
                return pair < pairLimit ? pair : full;
            }
        }
    }
    for (; i < pairLimit; ++i)
        if (in[i] == in[i + 1])
            return i;
    return full;
}

} // namespace

// The blocks are the game's own, not just any valid run-length coding: which
// blocks it picks is part of the format, so a design saved here encodes to
// the same bytes the game would write. The game works byte by byte; the same
// choice, made a block at a time, reads:
// - two or more equal bytes make a run, as long as they go (at most 125);
// - otherwise a literal starts, and goes on until the next two equal bytes,
//   which begin the run that follows it, or until it holds 125 bytes.
std::vector<std::uint8_t> encodeTrackBytes(std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* in = bytes.data();
    const std::size_t size = bytes.size();
    // No block is longer than twice what it encodes (a lone byte before a
    // run takes two), and what a design encodes to is mostly far shorter:
    // the blocks go into scratch space left unwritten until used, and only
    // their bytes are kept. A literal is copied WideLiteral bytes at once
    // where the input has them, so the scratch space has that much more.
    const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(2 * size + 2 + WideLiteral);
    std::uint8_t* to = scratch.get();

    std::size_t at = 0;
    while (at < size) {
        const std::size_t run = runLength(in, at, size);
        if (run >= 2) {
            *to++ = std::uint8_t(1 - int(run));
            *to++ = in[at];
            at += run;
            continue;
        }
        const std::size_t end = literalEnd(in, at, size);
        *to++ = std::uint8_t(end - at - 1);
        if (size - at >= WideLiteral)
            std::memcpy(to, in + at, WideLiteral);
        else
            std::memcpy(to, in + at, end - at);
        to += end - at;
        at = end;
    }
    return std::vector<std::uint8_t>(scratch.get(), to);
}

std::uint32_t trackChecksum(std::span<const std::uint8_t> encoded, std::uint32_t constant)
{
    std::uint32_t s = 0;
    for (const std::uint8_t b : encoded) {
        s = (s & 0xFFFFFF00u) | ((s + b) & 0xFFu);
        s = std::rotl(s, 3);
    }
    return s - constant;
}

void appendTrackChecksum(MemoryStream& stream)
{
    const std::uint32_t value = trackChecksum(stream.bytes());
    const std::uint8_t trailer[TrailerSize] = {
        std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
    stream.setPosition(stream.size());
    stream.write(trailer, sizeof trailer);
}

std::vector<std::uint8_t> encodeDesignFile(std::span<const std::uint8_t> design)
{
    MemoryStream work(encodeTrackBytes(design));
    appendTrackChecksum(work);
    return std::move(work.buffer());
}

} // namespace rw
