// Any bytes as a .TD4 file image. The decoder stops at its cap and nowhere
// else, tells a block cut short by the end of the data, and gives what a
// decoding a byte at a time, written here from the format's description,
// gives; what it decodes survives saving and reading back byte for byte, the
// saved file's trailer is the one the original game accepts, and the file
// check that decides what opens sees the same design the decoder does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "design/design_view.h"
#include "design/track_codec.h"
#include "fuzz/property_check.h"
#include "platform/memory_stream.h"
#include "design/design_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rw_fuzz::sameBytes;

constexpr std::size_t TrailerSize = 4;
// The longest block the game writes, though it reads longer ones.
constexpr std::size_t LongestWrittenBlock = 125;
constexpr std::size_t SecondGameSizes[] = {24735, 19235};

// The game's encoder as it works, byte by byte: the blocks it would write.
// The codec makes the same choice a block at a time, and must write the
// same bytes.
Bytes gameEncoding(const Bytes& in)
{
    Bytes out;
    const auto run = [&](std::uint8_t value, std::size_t length) {
        out.push_back(std::uint8_t(1 - int(length)));
        out.push_back(value);
    };
    const auto literal = [&](const Bytes& bytes, std::size_t length) {
        out.push_back(std::uint8_t(length - 1));
        out.insert(out.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
    };
    enum { Idle, Run, Literal } state = Idle;
    Bytes pending;
    std::uint8_t value = 0;
    std::size_t length = 0;
    for (const std::uint8_t b : in) {
        if (state == Idle) {
            if (pending.empty()) {
                pending = {b};
            } else if (b == pending[0]) {
                value = b, length = 2, state = Run;
                pending.clear();
            } else {
                pending.push_back(b);
                state = Literal;
            }
        } else if (state == Run) {
            if (b == value && ++length == LongestWrittenBlock) {
                run(value, length);
                state = Idle;
            } else if (b != value) {
                run(value, length);
                pending = {b};
                state = Idle;
            }
        } else if (b == pending.back()) {
            literal(pending, pending.size() - 1);
            pending.clear();
            value = b, length = 2, state = Run;
        } else {
            pending.push_back(b);
            if (pending.size() == LongestWrittenBlock) {
                literal(pending, pending.size());
                pending.clear();
                state = Idle;
            }
        }
    }
    if (state == Run)
        run(value, length);
    else if (!pending.empty())
        literal(pending, pending.size());
    return out;
}

// The container decoded as design/track_codec.h describes it, one byte at a
// time and with none of the codec's wide copies: every block in turn up to
// the trailer, a block that runs past the end of the file completed with the
// last byte read. The codec writes most blocks with copies wider than they
// are and relies on the blocks after them to overwrite the excess, which
// this has no part in.
Bytes plainDecoding(std::span<const std::uint8_t> file)
{
    Bytes out;
    if (file.size() <= TrailerSize)
        return out;
    const std::size_t body = file.size() - TrailerSize;
    std::uint8_t last = 0;
    const auto read = [&](std::size_t at) {
        if (at < file.size())
            last = file[at];
        return last;
    };
    std::size_t at = 0;
    while (at < body) {
        const auto control = std::int8_t(read(at++));
        if (control >= 0) {
            for (int k = 0; k <= control; ++k)
                out.push_back(read(at++));
        } else {
            out.insert(out.end(), std::size_t(1 - control), read(at++));
        }
    }
    return out;
}

int generation(const rw::DesignView design) { return (design.flags() >> 2) & 3; }

bool isSecondGameSize(std::size_t size)
{
    return std::find(std::begin(SecondGameSizes), std::end(SecondGameSizes), size) != std::end(SecondGameSizes);
}

// What a design is when its file's trailer is one a game wrote.
rw::DesignFileKind kindOfWritten(const rw::DesignView design)
{
    if (generation(design) >= 2 || isSecondGameSize(design.size()))
        return generation(design) == 3 ? rw::DesignFileKind::LaterFormat : rw::DesignFileKind::SecondGameDesign;
    // Room for the head and the end marker's pair at least.
    return design.size() < design.trackDataStart() + 2 ? rw::DesignFileKind::NotADesign : rw::DesignFileKind::Design;
}

// The body of a written file is whole blocks, none cut short by the trailer
// and none longer than the game writes; a run always repeats at least twice
// (a single byte goes out as a literal).
void requireWholeBlocks(std::span<const std::uint8_t> file)
{
    RW_REQUIRE(file.size() >= TrailerSize);
    const std::size_t body = file.size() - TrailerSize;
    std::size_t at = 0;
    while (at < body) {
        const auto control = std::int8_t(file[at++]);
        if (control >= 0) {
            const std::size_t length = std::size_t(control) + 1;
            RW_REQUIRE(length <= LongestWrittenBlock);
            RW_REQUIRE(at + length <= body);
            at += length;
        } else {
            const std::size_t length = std::size_t(1 - control);
            RW_REQUIRE(length >= 2 && length <= LongestWrittenBlock);
            RW_REQUIRE(at + 1 <= body);
            at += 1;
        }
    }
    RW_REQUIRE(at == body);
}

// Whether a block reaches past the end of the data, into the trailer or past
// the end of the file, walked here apart from the decoder.
bool blockRunsPastData(std::span<const std::uint8_t> file)
{
    if (file.size() <= TrailerSize)
        return false;
    const std::size_t body = file.size() - TrailerSize;
    std::size_t at = 0;
    while (at < body) {
        const auto control = std::int8_t(file[at++]);
        at += control >= 0 ? std::size_t(control) + 1 : 1;
    }
    return at > body;
}

bool isGameSize(std::size_t size) { return size == rw::OriginalDesignSize || size == rw::ExpansionDesignSize; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);

    bool cutShort = false;
    const std::optional<Bytes> decoded = rw::decodeTrackBytes(file, rw::MaxDecodedDesignSize, &cutShort);
    const rw::DesignFileCheck check = rw::checkDesignFile(file);
    RW_REQUIRE(check.checksum == rw::checksumEdition(file));

    if (!decoded) {
        // Past the cap is past any smaller cap, and is nothing that opens.
        RW_REQUIRE(!rw::decodeTrackBytes(file, rw::MaxDecodedDesignSize / 2));
        RW_REQUIRE(check.kind == rw::DesignFileKind::NotADesign);
        RW_REQUIRE(check.design.empty());
        return 0;
    }
    RW_REQUIRE(decoded->size() <= rw::MaxDecodedDesignSize);
    RW_REQUIRE(cutShort == blockRunsPastData(file));

    // The cap is exact: the design's own length lets it through, one byte
    // less stops it.
    const std::optional<Bytes> atCap = rw::decodeTrackBytes(file, decoded->size());
    RW_REQUIRE(atCap && *atCap == *decoded);
    if (!decoded->empty())
        RW_REQUIRE(!rw::decodeTrackBytes(file, decoded->size() - 1));

    // Byte for byte what the format's description gives.
    RW_REQUIRE(sameBytes(plainDecoding(file), *decoded));

    // What opens is exactly what decodes, and only a first-game design opens.
    // Nothing with a block cut short by the end of the data opens. Another
    // game's generation bits are believed only of a file that game could have
    // written: a trailer of one of the editions, or a size of its own; and a
    // first-game design needs its game's size or such a trailer.
    const rw::DesignView design(*decoded);
    const bool secondGameSize = isSecondGameSize(decoded->size());
    const bool gameChecksum =
        check.checksum == rw::ChecksumEdition::Original || check.checksum == rw::ChecksumEdition::SecondExpansion;
    const bool written = secondGameSize || gameChecksum;
    const bool otherGame = generation(design) >= 2 || secondGameSize;
    const rw::DesignFileKind writtenKind = kindOfWritten(design);
    const bool believed = !cutShort && (otherGame ? written : gameChecksum || isGameSize(decoded->size()));
    RW_REQUIRE(check.kind == (believed ? writtenKind : rw::DesignFileKind::NotADesign));
    if (check.kind == rw::DesignFileKind::Design) {
        RW_REQUIRE(check.design == *decoded);
        RW_REQUIRE(check.unusualSize.has_value()
                   == (decoded->size()
                       != (design.isExpansionLayout() ? rw::ExpansionDesignSize : rw::OriginalDesignSize)));
    } else {
        RW_REQUIRE(check.design.empty() && !check.unusualSize);
    }

    // Saving: the file decodes back byte for byte, carries the original
    // game's trailer, and is made of whole blocks the game could have written.
    const Bytes saved = rw::encodeDesignFile(*decoded);
    RW_REQUIRE(rw::checksumEdition(saved) == rw::ChecksumEdition::Original);
    const std::optional<Bytes> reread = rw::decodeTrackBytes(saved, rw::MaxDecodedDesignSize);
    RW_REQUIRE(reread && *reread == *decoded);
    requireWholeBlocks(saved);

    // The saved file is the very blocks the game would choose, followed by
    // their trailer.
    const Bytes blocks = rw::encodeTrackBytes(*decoded);
    RW_REQUIRE(sameBytes(blocks, gameEncoding(*decoded)));
    rw::MemoryStream work(blocks);
    rw::appendTrackChecksum(work);
    RW_REQUIRE(sameBytes(work.bytes(), saved));

    // The saved file is judged by its design alone, its trailer being right.
    const rw::DesignFileCheck recheck = rw::checkDesignFile(saved);
    RW_REQUIRE(recheck.kind == writtenKind);
    RW_REQUIRE(recheck.kind != rw::DesignFileKind::Design || recheck.design == *decoded);
    RW_REQUIRE(recheck.checksum == rw::ChecksumEdition::Original);
    return 0;
}
