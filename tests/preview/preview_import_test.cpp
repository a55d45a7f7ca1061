/*
 * Follows a picture from PNG bytes to a finished preview file: decoding, laying transparency over
 * black, fitting to 254 x 200, choosing palette colours and writing the rows. Inputs are mostly
 * built in memory from palette colours, so the expected indexes can be worked out exactly. Several
 * palette entries share one colour, so expected values pass through the canonical index or are
 * compared by colour. A separate Lab conversion here judges the nearest-colour search, and the
 * fitting tests use framed pictures whose edges reveal how they were cropped or scaled.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

#include <zlib.h>

#include "preview/game_palette.h"
#include "preview/png_file.h"
#include "preview/preview_import.h"
#include "preview/track_preview.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "support/transparent_picture.h"

namespace rw {
namespace {

using test::Bytes;

// Worked out here once more, so that the nearest colour the import picks is
// checked against a search that shares none of its code.
struct TestLab {
    double l, a, b;
};

TestLab labOfSrgb(int r, int g, int b)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it; the matrix
    // below holds only for linear light.
    auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double R = linear(r), G = linear(g), B = linear(b);
    // The divisors are the sums of their matrix rows, so white (255, 255, 255) gives 1 for X, Y
    // and Z, and hence a lightness of 100 with both colour axes at about 0.
    const double X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
    const double Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
    const double Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
    // The cube root gives way to a straight line for small values. At 0 the line gives 16 / 116,
    // which makes the lightness of black exactly 0.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

// Plain straight-line distance in Lab between an sRGB colour and a palette entry. Entries of the
// same colour get the same distance, so it cannot tell duplicates apart.
double deltaE(int r, int g, int b, std::uint8_t index)
{
    const PaletteEntry& e = GamePaletteTable[index];
    const TestLab p = labOfSrgb(r, g, b), q = labOfSrgb(e.red, e.green, e.blue);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// Compares what is seen rather than the index: 0 and 255, for instance, are different indexes with
// one colour.
bool sameColour(std::uint8_t i, std::uint8_t j)
{
    const PaletteEntry &a = GamePaletteTable[i], &b = GamePaletteTable[j];
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool isBlack(std::uint8_t i)
{
    const PaletteEntry& e = GamePaletteTable[i];
    return e.red == 0 && e.green == 0 && e.blue == 0;
}

// The sample pattern as an import should return it. The pattern may use any duplicate of a colour,
// while the import settles on the lowest index.
std::uint8_t canonicalSample(int x, int y) { return canonicalPaletteIndex(test::samplePixel(x, y)); }

// The byte vector is zero-filled, so the image starts out black, with three bytes per pixel and no
// padding between rows.
RgbImage flatImage(int width, int height)
{
    return {width, height, Bytes(std::size_t(width) * std::size_t(height) * 3)};
}

// Writes the entry's colour, not its index, so the import has to find the index again. In an image
// 254 wide, pixel (2, 1) starts at byte (254 + 2) * 3 = 768.
void setColour(RgbImage& image, int x, int y, std::uint8_t index)
{
    const PaletteEntry& e = GamePaletteTable[index];
    const std::size_t at = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3;
    image.rgb[at] = e.red;
    image.rgb[at + 1] = e.green;
    image.rgb[at + 2] = e.blue;
}

TEST(CanonicalPaletteIndex, IsTheLowestIndexOfTheSameColour)
{
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t c = canonicalPaletteIndex(std::uint8_t(i));
        ASSERT_LE(c, i);
        ASSERT_TRUE(sameColour(c, std::uint8_t(i))) << i;
        // No smaller index may have the colour; together with the two checks above this proves
        // that the result is the lowest one.
        for (int j = 0; j < c; ++j)
            ASSERT_FALSE(sameColour(std::uint8_t(j), std::uint8_t(i))) << i << " also at " << j;
    }
    // Fixed examples, so that a change to the palette table itself is noticed too: the loop above
    // would accept any table as long as the function agreed with it.
    const struct {
        std::uint8_t index, canonical;
    } cases[] = {{0, 0}, {9, 0}, {246, 0}, {255, 0}, {194, 194}, {230, 194}, {232, 194},
                 {235, 235}, {237, 235}, {242, 240}, {10, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(canonicalPaletteIndex(c.index), c.canonical) << int(c.index);
}

TEST(NearestPaletteIndex, EveryPaletteColourGivesItsCanonicalIndex)
{
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = GamePaletteTable[std::size_t(i)];
        // A palette colour is at distance 0 from itself and from its duplicates, so this also
        // settles how such ties are broken.
        EXPECT_EQ(nearestPaletteIndex(e.red, e.green, e.blue), canonicalPaletteIndex(std::uint8_t(i))) << i;
    }
}

TEST(NearestPaletteIndex, IsTheLabNearestByBruteForce)
{
    // Mixes two entries in quarters, rounding down: with part 1, reds of 100 and 200 give (300 +
    // 200) / 4 = 125. Such colours fall between palette entries, where a rough search would most
    // easily pick the wrong one.
    auto between = [](std::uint8_t i, std::uint8_t j, int part) {
        const PaletteEntry &a = GamePaletteTable[i], &b = GamePaletteTable[j];
        return std::array<int, 3>{(a.red * (4 - part) + b.red * part) / 4, (a.green * (4 - part) + b.green * part) / 4,
                                  (a.blue * (4 - part) + b.blue * part) / 4};
    };
    const std::array<int, 3> cases[] = {
        {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {0, 0, 255},     {255, 128, 0},   {30, 200, 180},  {90, 20, 140},   {3, 3, 3},
        between(10, 11, 2), between(11, 12, 1), between(60, 61, 3), between(100, 180, 2), between(20, 21, 2),
    };
    for (const auto& c : cases) {
        const std::uint8_t got = nearestPaletteIndex(std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]));
        double best = 1e9;
        for (int i = 0; i < 256; ++i)
            best = std::min(best, deltaE(c[0], c[1], c[2], std::uint8_t(i)));
        // Distances are compared, not indexes, because two different colours can be practically
        // equally near. The tolerance leaves room for rounding differences between the two Lab
        // calculations.
        EXPECT_NEAR(deltaE(c[0], c[1], c[2], got), best, 1e-3) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_EQ(got, canonicalPaletteIndex(got));
    }
    EXPECT_TRUE(isBlack(nearestPaletteIndex(0, 0, 0)));
    EXPECT_TRUE(isBlack(nearestPaletteIndex(1, 0, 1)));
}

TEST(ImportPreview, APictureInPaletteColoursComesBackUnchanged)
{
    IndexedPicture picture(254, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 254; ++x)
            picture.setPixel(x, y, test::samplePixel(x, y));
    const Bytes png = encodePalettePng(picture);

    // At exactly 254 x 200 neither fitting has anything to scale, crop or pad, and exact palette
    // colours leave dithering no error to spread. All three settings must therefore give the same
    // file.
    const PreviewImportOptions options[] = {
        {PreviewFitting::Fit, false}, {PreviewFitting::Fill, false}, {PreviewFitting::Fit, true}};
    for (const PreviewImportOptions& o : options) {
        SCOPED_TRACE(testing::Message() << "fill " << (o.fitting == PreviewFitting::Fill) << " dither " << o.dither);
        const Bytes file = importPreview(png, o);
        // The whole file: 52,000 bytes, canonical offset table and headers.
        ASSERT_EQ(file, test::previewFile(canonicalSample));
        // Reading the file into a TrackPreview and taking its image back must not change a byte.
        EXPECT_EQ(file, TrackPreview::fromFile(file).fileImage());

        const IndexedPicture back = TrackPreview::fromFile(file).picture();
        ASSERT_EQ(back.width(), 254);
        ASSERT_EQ(back.height(), 200);
        // The file holds canonical indexes where the sample may have used a duplicate, so equal
        // colours are asked for, not equal indexes.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 254; ++x)
                ASSERT_TRUE(sameColour(back.pixel(x, y), test::samplePixel(x, y))) << x << ", " << y;
    }
}

TEST(ImportPreview, FileHasTheCanonicalRowTableAndHeaders)
{
    const Bytes file = previewFileFor(IndexedPicture(254, 200));
    ASSERT_EQ(file.size(), 52000u);
    for (int y = 0; y < 200; ++y) {
        const std::size_t row = test::rowStart(y);
        // Offsets are stored low byte first: row 1 starts at 400 + 258 = 658, or 0x0292, stored as
        // 0x92, 0x02.
        EXPECT_EQ(file[2 * std::size_t(y)] | file[2 * std::size_t(y) + 1] << 8, int(row)) << y;
        EXPECT_EQ((Bytes{file[row], file[row + 1], file[row + 129], file[row + 130]}), (Bytes{127, 0, 0xFF, 127}))
            << y;
    }
    // One column short is refused with an exception, not padded or stretched to fit.
    EXPECT_THROW(previewFileFor(IndexedPicture(253, 200)), std::invalid_argument);
}

// Left and right (or top and bottom) quarters in two plain colours, the
// middle in the sample pattern, so that a crop shows where it was taken.
struct Framed {
    int width, height;
    bool wide;
};

// Canonical from the start, because the fitting tests compare these directly with the indexes in
// an imported picture.
const std::uint8_t SideA = canonicalPaletteIndex(100);
const std::uint8_t SideC = canonicalPaletteIndex(180);

RgbImage framedImage(const Framed& f)
{
    RgbImage image = flatImage(f.width, f.height);
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const int along = f.wide ? x : y;
            const int quarter = (f.wide ? f.width : f.height) / 4;
            std::uint8_t index;
            if (along < quarter)
                index = SideA;
            else if (along >= 3 * quarter)
                index = SideC;
            else
                index = canonicalSample(f.wide ? x - quarter : x, f.wide ? y : y - quarter);
            setColour(image, x, y, index);
        }
    }
    return image;
}

TEST(ImportPreview, FillCropsToTheCentre)
{
    // Were the two sides of one colour, a crop or band taken from the wrong side would go
    // unnoticed.
    ASSERT_FALSE(sameColour(SideA, SideC));
    for (const Framed f : {Framed{508, 200, true}, Framed{254, 400, false}}) {
        SCOPED_TRACE(f.width);
        // Both frames already match the preview in one direction, so filling keeps the scale at 1
        // and cuts a quarter off each end. The sample must then come through exactly, without
        // blending.
        const IndexedPicture picture = previewPictureFrom(framedImage(f), {PreviewFitting::Fill, false});
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 254; ++x)
                ASSERT_EQ(picture.pixel(x, y), canonicalSample(x, y)) << x << ", " << y;
    }
}

TEST(ImportPreview, FitShrinksBetweenBlackBands)
{
    // Asked of the search rather than written as a number, since more than one index may be black.
    const std::uint8_t black = nearestPaletteIndex(0, 0, 0);
    ASSERT_TRUE(isBlack(black));
    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        // 508 x 200 becomes 254 x 100 with 50 black rows above and below;
        // its quarters become 63.5 columns, the column they share is mixed.
        // Dithering carries that mixed column's error on to the right, so
        // only the bands are checked then: no error may reach them.
        const IndexedPicture wide = previewPictureFrom(framedImage({508, 200, true}), {PreviewFitting::Fit, dither});
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 254; ++x) {
                if (y < 50 || y >= 150) {
                    ASSERT_EQ(wide.pixel(x, y), black) << x << ", " << y;
                } else if (x < 63) {
                    // Columns 0 to 62 come wholly from source columns 0 to 125, all in the first
                    // side colour. Column 63 blends source columns 126 and 127 and is left out.
                    ASSERT_EQ(wide.pixel(x, y), SideA) << x << ", " << y;
                } else if (x > 190 && !dither) {
                    // The second side starts at source column 381, so column 190 blends 380 with
                    // 381 and column 191 is the first plain one.
                    ASSERT_EQ(wide.pixel(x, y), SideC) << x << ", " << y;
                }
            }
        }
        // 254 x 400 becomes 127 x 200 from column 63, black on both sides.
        const IndexedPicture tall = previewPictureFrom(framedImage({254, 400, false}), {PreviewFitting::Fit, dither});
        // The width left over is 254 - 127 = 127, an odd number: 63 black columns go to the left
        // and 64 to the right, so the picture covers columns 63 to 189.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 254; ++x) {
                if (x < 63 || x >= 190) {
                    ASSERT_EQ(tall.pixel(x, y), black) << x << ", " << y;
                } else if (y < 50) {
                    // The 100 source rows of a quarter halve to exactly 50, so no row mixes a side
                    // with the middle here.
                    ASSERT_EQ(tall.pixel(x, y), SideA) << x << ", " << y;
                } else if (y >= 150 && !dither) {
                    ASSERT_EQ(tall.pixel(x, y), SideC) << x << ", " << y;
                }
            }
        }
    }
}

// Light adds up in linear terms, so the average of a dithered area has to be taken on these
// values, not on the stored bytes. A stored 128 is about 0.216 here, not one half.
double linearOf(std::uint8_t v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST(ImportPreview, DitheringMixesColoursForAShadeThePaletteLacks)
{
    const std::uint8_t grey = 128;
    // The test needs a shade the palette lacks: an exact match would leave no error to spread, and
    // dithering would use a single colour.
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = GamePaletteTable[std::size_t(i)];
        ASSERT_FALSE(e.red == grey && e.green == grey && e.blue == grey) << "grey is palette colour " << i;
    }
    // The image has the size of the preview, so no black bands enter the set of used colours or
    // the average.
    RgbImage image = flatImage(254, 200);
    std::fill(image.rgb.begin(), image.rgb.end(), grey);

    // Imports the grey once, collecting the distinct indexes and the mean linear green. Green
    // stands for the whole colour because it carries most of the lightness, 0.715 of Y above.
    auto look = [&](bool dither, std::set<std::uint8_t>& used, double& meanGreen) {
        const IndexedPicture picture = previewPictureFrom(image, {PreviewFitting::Fit, dither});
        double sum = 0;
        for (const std::uint8_t p : picture.pixels()) {
            used.insert(p);
            sum += linearOf(GamePaletteTable[p].green);
        }
        meanGreen = sum / double(picture.pixels().size());
    };
    std::set<std::uint8_t> plain, dithered;
    double plainGreen = 0, ditheredGreen = 0;
    look(false, plain, plainGreen);
    look(true, dithered, ditheredGreen);
    EXPECT_EQ(plain.size(), 1u);
    EXPECT_GE(dithered.size(), 2u);
    // The mix averages out to the grey's light, closer than the one colour.
    const double target = linearOf(grey);
    // The fixed limit keeps the mix near the grey in itself; the next check also requires it to
    // beat the undithered result.
    EXPECT_LT(std::abs(ditheredGreen - target), 0.01);
    EXPECT_LT(std::abs(ditheredGreen - target), std::abs(plainGreen - target));
}

TEST(ReadPng, DecodesRgbAndRefusesWhatIsNotAPng)
{
    const Bytes rgb = {1, 2, 3, 40, 50, 60, 255, 254, 253, 0, 0, 0, 9, 8, 7, 100, 0, 200};
    const RgbImage image = readPng(encodeRgbPng(3, 2, rgb));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgb, rgb);

    const Bytes png = encodeRgbPng(3, 2, rgb);
    // The last case keeps the signature and the whole header chunk, which end at byte 33, then 7
    // bytes of the next chunk. A file that starts correctly but is cut off must fail as well.
    const Bytes bad[] = {
        {},
        Bytes{'h', 'e', 'l', 'l', 'o'},
        Bytes(png.begin(), png.begin() + 40),
    };
    for (const Bytes& b : bad)
        EXPECT_THROW(readPng(b), std::runtime_error) << b.size();
}

// Every front hands the core pixels with alpha; the core alone lays them over
// black, so the same picture imports alike everywhere.
TEST(ComposedOverBlack, WeighsEachChannelByItsAlphaInPlace)
{
    struct Case {
        std::array<std::uint8_t, 4> rgba;
        std::array<std::uint8_t, 3> rgb;
    };
    // A channel becomes its value times alpha / 255: 255 at alpha 128 gives 128, and 3 at alpha 1
    // gives 0.01, which becomes 0. Alpha 255 leaves the colour as it was.
    const Case cases[] = {
        {{255, 255, 255, 0}, {0, 0, 0}},       {{255, 255, 255, 128}, {128, 128, 128}},
        {{255, 0, 0, 64}, {64, 0, 0}},         {{0, 255, 255, 192}, {0, 192, 192}},
        {{200, 100, 50, 255}, {200, 100, 50}}, {{1, 2, 3, 1}, {0, 0, 0}},
    };
    RgbaImage image;
    image.width = int(std::size(cases));
    image.height = 1;
    Bytes expected;
    for (const Case& c : cases) {
        image.rgba.insert(image.rgba.end(), c.rgba.begin(), c.rgba.end());
        expected.insert(expected.end(), c.rgb.begin(), c.rgb.end());
    }
    const RgbImage rgb = composedOverBlack(std::move(image));
    EXPECT_EQ(rgb.width, int(std::size(cases)));
    EXPECT_EQ(rgb.rgb, expected);

    RgbaImage wrong;
    wrong.width = 2;
    wrong.height = 1;
    // Two pixels need 8 bytes; with 7 the size does not match and the image is refused.
    wrong.rgba.assign(7, 0);
    EXPECT_THROW(composedOverBlack(std::move(wrong)), std::invalid_argument);
}

// The tool's PNG reader composes by the same rule, not libpng's own (which
// works in linear light and gives other greys).
TEST(ReadPng, ComposesTransparencyAsEveryFrontDoes)
{
    const RgbImage image = readPng(test::readTestData("transparent.png"));
    EXPECT_EQ(image.rgb, test::transparentPictureComposed());
    EXPECT_EQ(importPreview(test::readTestData("transparent.png"), {}), test::transparentPicturePreview());
}

// A small file whose header claims a huge picture is refused before the
// picture is allocated, naming the sizes, rather than after.
TEST(ReadPng, AHeaderClaimingMorePixelsThanTheFileCanHoldIsRefusedAtOnce)
{
    Bytes png = encodeRgbPng(3, 2, Bytes(18, 7));
    // PNG stores its numbers high byte first: 5792 is 0x16A0 and is written as 00 00 16 A0.
    const auto putBigEndian = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
    };
    // The header chunk: its data from byte 16, its checksum over type and data.
    putBigEndian(16, 5792);
    putBigEndian(20, 5792);
    // Must come after both sizes are written, as it covers them: 4 type bytes and 13 data bytes
    // from byte 12, which puts the checksum at byte 29. With a stale one the file could be refused
    // for its checksum, and the size check would go untested.
    putBigEndian(29, std::uint32_t(crc32(0, png.data() + 12, 17)));
    try {
        (void)readPng(png);
        FAIL() << "a " << png.size() << "-byte file read as 5792 x 5792 pixels";
    } catch (const std::runtime_error& e) {
        // The text is checked as well as the type, since damaged files also end in a runtime_error
        // and would otherwise pass for this refusal.
        EXPECT_NE(std::string(e.what()).find("5792 x 5792 pixels cannot come from"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace rw
