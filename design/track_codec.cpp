#include "design/track_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace rw {

namespace {

constexpr std::size_t TrailerSize = 4;
// The game never writes a block longer than this, though it reads up to 129.
constexpr std::size_t MaxBlock = 125;
// The longest block a file may hold: a run of 1 - (-128) bytes.
constexpr std::size_t MaxBlockRead = 129;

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

// The encoder is the game's state machine, not just any valid run-length
// coder: which blocks it picks is part of the format, so a design saved here
// encodes to the same bytes the game would write.
class BlockWriter {
public:
    explicit BlockWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void run(std::uint8_t value, std::size_t length)
    {
        out_.push_back(std::uint8_t(1 - int(length)));
        out_.push_back(value);
    }

    void literal(const std::uint8_t* bytes, std::size_t length)
    {
        out_.push_back(std::uint8_t(length - 1));
        out_.insert(out_.end(), bytes, bytes + length);
    }

private:
    std::vector<std::uint8_t>& out_;
};

} // namespace

void encodeTrackFile(MemoryStream& stream)
{
    const std::span<const std::uint8_t> in = stream.bytes();
    std::vector<std::uint8_t> out;
    out.reserve(in.size() / 2 + 16);
    BlockWriter writer(out);

    enum class State { Idle, Run, Literal } state = State::Idle;
    std::array<std::uint8_t, MaxBlock> pending;
    std::size_t pendingCount = 0; // Idle: 0 or 1 byte; Literal: 2 to 124 bytes
    std::uint8_t runValue = 0;
    std::size_t runLength = 0;

    for (const std::uint8_t b : in) {
        switch (state) {
        case State::Idle:
            if (pendingCount == 0) {
                pending[0] = b;
                pendingCount = 1;
            } else if (b == pending[0]) {
                runValue = b;
                runLength = 2;
                state = State::Run;
            } else {
                pending[1] = b;
                pendingCount = 2;
                state = State::Literal;
            }
            break;

        case State::Run:
            if (b == runValue) {
                if (++runLength == MaxBlock) {
                    writer.run(runValue, runLength);
                    pendingCount = 0;
                    state = State::Idle;
                }
            } else {
                writer.run(runValue, runLength);
                pending[0] = b;
                pendingCount = 1;
                state = State::Idle;
            }
            break;

        case State::Literal:
            if (b == pending[pendingCount - 1]) {
                // The repeated byte leaves the literal and starts a run of two.
                writer.literal(pending.data(), pendingCount - 1);
                runValue = b;
                runLength = 2;
                state = State::Run;
            } else {
                pending[pendingCount++] = b;
                if (pendingCount == MaxBlock) {
                    writer.literal(pending.data(), pendingCount);
                    pendingCount = 0;
                    state = State::Idle;
                }
            }
            break;
        }
    }

    switch (state) {
    case State::Run:
        writer.run(runValue, runLength);
        break;
    case State::Literal:
    case State::Idle:
        if (pendingCount > 0)
            writer.literal(pending.data(), pendingCount);
        break;
    }

    stream.buffer() = std::move(out);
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
