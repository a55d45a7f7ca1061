#include "design/track_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace rw {

namespace {

constexpr std::size_t TrailerSize = 4;
// The game never writes a block longer than this, though it reads up to 129.
constexpr std::size_t MaxBlock = 125;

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

    // Zeroed as it is made, which is most of a design: its runs of zeros
    // need no writing of their own.
    std::vector<std::uint8_t> out(size);
    std::uint8_t* to = out.data();
    const std::uint8_t* from = in.data();
    std::ptrdiff_t at = 0;
    std::uint8_t last = 0; // the last byte read, for a block cut short by the end of the file
    while (at < dataEnd) {
        const auto control = std::int8_t(from[at++]);
        // A block starts at most four bytes before the end (the trailer's
        // length), so its first byte is always there to read.
        if (control >= 0) {
            const std::ptrdiff_t length = control + 1;
            const std::ptrdiff_t present = std::min(length, n - at);
            std::memcpy(to, from + at, std::size_t(present));
            last = from[at + present - 1];
            if (present < length && last != 0)
                std::memset(to + present, last, std::size_t(length - present));
            to += length;
            at += length;
        } else {
            last = from[at++];
            const std::size_t length = std::size_t(1 - control);
            if (last != 0)
                std::memset(to, last, length);
            to += length;
        }
    }
    return out;
}

void decodeTrackFile(MemoryStream& source, MemoryStream& design)
{
    design.buffer() = *decodeTrackBytes(source.bytes(), std::numeric_limits<std::size_t>::max());
    design.setPosition(design.size());
}

namespace {

// How many bytes from at on equal the one at at, up to the longest block.
std::size_t runLength(const std::uint8_t* in, std::size_t at, std::size_t size)
{
    const std::size_t end = std::min(size, at + MaxBlock);
    std::size_t i = at + 1;
    // Eight bytes at a time: a design is mostly long runs of zeros.
    const std::uint64_t pattern = 0x0101010101010101u * in[at];
    for (std::uint64_t word; i + 8 <= end; i += 8) {
        std::memcpy(&word, in + i, 8);
        if (word != pattern)
            break;
    }
    while (i < end && in[i] == in[at])
        ++i;
    return i - at;
}

} // namespace

// The blocks are the game's own, not just any valid run-length coding: which
// blocks it picks is part of the format, so a design saved here encodes to
// the same bytes the game would write. The game works byte by byte; the same
// choice, made a block at a time, reads:
// - two or more equal bytes make a run, as long as they go (at most 125);
// - otherwise a literal starts, and goes on until the next two equal bytes,
//   which begin the run that follows it, or until it holds 125 bytes.
void encodeTrackFile(MemoryStream& stream)
{
    const std::span<const std::uint8_t> bytes = stream.bytes();
    const std::uint8_t* in = bytes.data();
    const std::size_t size = bytes.size();
    // No block is longer than twice what it encodes (a lone byte before a
    // run takes two), and what a design encodes to is mostly far shorter:
    // the blocks go into scratch space left unwritten until used, and only
    // their bytes are kept.
    const auto scratch = std::make_unique_for_overwrite<std::uint8_t[]>(2 * size + 2);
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
        // The literal is [at, end). Its last byte so far is at last; the
        // byte after it either ends the file, pairs with it (the pair begins
        // the next run, so the literal stops before it), or joins it.
        std::size_t end = at + 1;
        if (end < size) {
            std::size_t last = at + 1;
            for (;;) {
                const std::size_t next = last + 1;
                if (next == size) {
                    end = next;
                    break;
                }
                if (in[next] == in[last]) {
                    end = last;
                    break;
                }
                last = next;
                if (last - at + 1 == MaxBlock) {
                    end = last + 1;
                    break;
                }
            }
        }
        *to++ = std::uint8_t(end - at - 1);
        std::memcpy(to, in + at, end - at);
        to += end - at;
        at = end;
    }
    stream.buffer().assign(scratch.get(), to);
    stream.setPosition(stream.size());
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
    MemoryStream work(std::vector<std::uint8_t>(design.begin(), design.end()));
    encodeTrackFile(work);
    appendTrackChecksum(work);
    return std::move(work.buffer());
}

} // namespace rw
