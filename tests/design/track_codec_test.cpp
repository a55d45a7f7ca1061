#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "design/track_codec.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;
using test::hex;
using test::toHex;

Bytes contents(const MemoryStream& s) { return Bytes(s.bytes().begin(), s.bytes().end()); }

// What Save writes: the blocks and the trailer.
Bytes save(const Bytes& design) { return encodeDesignFile(design); }

// Whatever the file decodes to, however large.
Bytes open(std::span<const std::uint8_t> file)
{
    return *decodeTrackBytes(file, std::numeric_limits<std::size_t>::max());
}

Bytes repeat(std::uint8_t value, std::size_t n) { return Bytes(n, value); }

Bytes ascending(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i);
    return b;
}

TEST(TrackCodec, WorkedExamples)
{
    Bytes literal125 = {0x7C};
    for (int i = 0; i <= 0x7C; ++i)
        literal125.push_back(std::uint8_t(i));

    const struct {
        const char* what;
        Bytes decoded;
        Bytes encoded;
        Bytes trailer;
    } cases[] = {
        {"nothing", {}, {}, hex("84 59 FE FF")},
        {"one byte", hex("61"), hex("00 61"), hex("8C 5C FE FF")},
        {"literal", hex("61 62 63"), hex("02 61 62 63"), hex("1C 57 FF FF")},
        {"run", hex("61 61 61 61"), hex("FD 61"), hex("CC 93 FE FF")},
        {"literal then run", hex("61 62 63 63"), hex("01 61 62 FF 63"), hex("5C B0 05 00")},
        {"run then literal", hex("61 61 62"), hex("FF 61 00 62"), hex("94 0E 0D 00")},
        {"one then run of three", hex("61 62 62 62"), hex("00 61 FE 62"), hex("14 1E FF FF")},
        {"run of 125", repeat(0, 125), hex("84 00"), hex("84 7A FE FF")},
        {"run of 126", repeat(0, 126), hex("84 00 00 00"), hex("84 99 06 00")},
        {"run of 127", repeat(0, 127), hex("84 00 FF 00"), hex("44 D9 06 00")},
        {"run of 250", repeat(0, 250), hex("84 00 84 00"), hex("84 BA 06 00")},
        {"literal of 126", ascending(126), [&] { Bytes e = literal125; e.push_back(0x00); e.push_back(0x7D); return e; }(),
         hex("70 8D A5 1C")},
        {"literal ends early before a pair", hex("61 62 62"), hex("00 61 FF 62"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toHex(encodeTrackBytes(c.decoded)), toHex(c.encoded));
        if (!c.trailer.empty()) {
            Bytes file = c.encoded;
            file.insert(file.end(), c.trailer.begin(), c.trailer.end());
            EXPECT_EQ(toHex(save(c.decoded)), toHex(file));
            // A stream made of the blocks stands at its start; the trailer
            // still goes behind them, not over them.
            MemoryStream stream(c.encoded);
            appendTrackChecksum(stream);
            EXPECT_EQ(toHex(contents(stream)), toHex(file));
            EXPECT_EQ(stream.position(), stream.size());
        }
        Bytes file = c.encoded;
        file.insert(file.end(), 4, 0xAA);
        EXPECT_EQ(toHex(open(file)), toHex(c.decoded));
    }
}

TEST(TrackCodec, ChecksumTrace)
{
    // s after each byte of 02 61 62 63 is 10, 388, 1F50, FD98; then 108156 is subtracted.
    EXPECT_EQ(trackChecksum(hex("02"), 0), 0x10u);
    EXPECT_EQ(trackChecksum(hex("02 61"), 0), 0x388u);
    EXPECT_EQ(trackChecksum(hex("02 61 62"), 0), 0x1F50u);
    EXPECT_EQ(trackChecksum(hex("02 61 62 63"), 0), 0xFD98u);
    EXPECT_EQ(trackChecksum(hex("02 61 62 63")), 0xFFFF571Cu);
    // The low byte never carries into the next one.
    EXPECT_EQ(trackChecksum(hex("FF 10"), 0), 0x3840u);
}

TEST(TrackCodec, DecoderAcceptsBlocksTheEncoderNeverWrites)
{
    EXPECT_EQ(open(hex("81 07 00 00 00 00")), repeat(7, 128));
    EXPECT_EQ(open(hex("80 07 00 00 00 00")), repeat(7, 129));
    Bytes longLiteral = {0x7F};
    for (int i = 0; i < 128; ++i)
        longLiteral.push_back(std::uint8_t(i));
    Bytes file = longLiteral;
    file.insert(file.end(), 4, 0);
    EXPECT_EQ(open(file), ascending(128));
}

TEST(TrackCodec, ShortFilesAndCutBlocks)
{
    for (const char* tiny : {"", "05", "05 06 07 08", "7F 01 02 03"})
        EXPECT_TRUE(open(hex(tiny)).empty()) << tiny;

    // The trailer is never read as a block and never checked.
    EXPECT_EQ(open(hex("00 61 DE AD BE EF")), hex("61"));

    // A literal that runs past the end of the file keeps its length; the
    // missing bytes repeat the last byte read.
    EXPECT_EQ(toHex(open(hex("05 01 02 03 04"))), toHex(hex("01 02 03 04 04 04")));
    // A block may run into the trailer; decoding then stops.
    EXPECT_EQ(toHex(open(hex("FE 09 03 01 02 03 04 05 06 07"))), toHex(hex("09 09 09 01 02 03 04")));
}

// The decoder says whether a block ran past the end of the data, which the
// game never writes; the design decoded is the padded one all the same.
TEST(TrackCodec, ReportsABlockCutShortByTheEndOfTheData)
{
    const struct {
        const char* file;
        bool cutShort;
        std::size_t decodedSize;
    } cases[] = {
        {"", false, 0},
        {"7F 01 02 03", false, 0},
        {"00 61 DE AD BE EF", false, 1},
        {"FE 09 01 61 62 DE AD BE EF", false, 5},
        // A literal whose last byte is the trailer's first.
        {"01 61 DE AD BE EF", true, 2},
        // A run whose value byte is in the trailer.
        {"00 61 FE DE AD BE EF", true, 4},
        // A literal past the end of the file.
        {"05 01 02 03 04", true, 6},
        // "hello world": its first block asks for 105 bytes.
        {"68 65 6C 6C 6F 20 77 6F 72 6C 64", true, 105},
    };
    for (const auto& c : cases) {
        bool cutShort = !c.cutShort;
        const auto decoded = decodeTrackBytes(hex(c.file), 1 << 16, &cutShort);
        ASSERT_TRUE(decoded) << c.file;
        EXPECT_EQ(cutShort, c.cutShort) << c.file;
        EXPECT_EQ(decoded->size(), c.decodedSize) << c.file;
        EXPECT_EQ(*decoded, open(hex(c.file))) << c.file;
    }
    bool cutShort = true;
    ASSERT_TRUE(decodeTrackBytes(test::readTestData("wooden-simple.TD4"), 1 << 16, &cutShort));
    EXPECT_FALSE(cutShort);
}

TEST(TrackCodec, EncodeChecksumDecodeRoundTrips)
{
    std::mt19937 random(20261215);
    std::vector<Bytes> inputs = {
        {},
        repeat(3, 125),
        [] { Bytes b = ascending(10); Bytes r = repeat(9, 125); b.insert(b.end(), r.begin(), r.end()); return b; }(),
        [] { Bytes b = repeat(1, 7); Bytes l = ascending(125); b.insert(b.end(), l.begin(), l.end()); return b; }(),
        ascending(125),
        ascending(250),
        repeat(0, 8198),
    };
    // Long random mixes of runs and literals, the shapes a real design has.
    for (int round = 0; round < 200; ++round) {
        Bytes b;
        const std::size_t length = random() % 3000;
        while (b.size() < length) {
            const std::uint8_t value = std::uint8_t(random() % 4 == 0 ? 0 : random());
            const std::size_t stretch = 1 + random() % (random() % 2 ? 3 : 200);
            if (random() % 2)
                b.insert(b.end(), stretch, value);
            else
                for (std::size_t i = 0; i < stretch; ++i)
                    b.push_back(std::uint8_t(random()));
        }
        inputs.push_back(b);
    }
    for (const Bytes& design : inputs) {
        const Bytes file = save(design);
        ASSERT_GE(file.size(), 4u);
        EXPECT_EQ(open(file), design) << "length " << design.size();
        const std::span<const std::uint8_t> encoded(file.data(), file.size() - 4);
        const std::uint32_t stored = file[file.size() - 4] | file[file.size() - 3] << 8
                                   | file[file.size() - 2] << 16 | std::uint32_t(file[file.size() - 1]) << 24;
        EXPECT_EQ(stored, trackChecksum(encoded));
        // Never a block longer than the game writes.
        for (std::size_t at = 0; at < encoded.size();) {
            const auto control = std::int8_t(encoded[at]);
            ASSERT_TRUE(control <= 0x7C && control >= -124) << int(control);
            at += control >= 0 ? std::size_t(control) + 2 : 2;
        }
    }
}

TEST(TrackCodec, RealDesignSavedByTheGame)
{
    const Bytes file = test::readTestData("wooden-simple.TD4");
    const Bytes design = open(file);
    ASSERT_EQ(design.size(), 8198u);
    EXPECT_EQ(design[7], 0x04);

    const Bytes encodedByGame(file.begin(), file.end() - 4);
    EXPECT_EQ(toHex(encodeTrackBytes(design)), toHex(encodedByGame));

    const std::uint32_t stored = file[file.size() - 4] | file[file.size() - 3] << 8
                               | file[file.size() - 2] << 16 | std::uint32_t(file[file.size() - 1]) << 24;
    EXPECT_EQ(stored, trackChecksum(encodedByGame, SecondExpansionChecksumConstant));
    EXPECT_NE(stored, trackChecksum(encodedByGame, OriginalChecksumConstant));
}

// A file held in a stream is decoded from its bytes, all of them.
TEST(TrackCodec, DecodeReadsTheSourceFromItsStartWhateverItsPosition)
{
    MemoryStream source(hex("02 61 62 63 00 00 00 00"));
    source.setPosition(5);
    EXPECT_EQ(open(source.bytes()), hex("61 62 63"));
    EXPECT_EQ(source.position(), 5u);
}

} // namespace
} // namespace rw
