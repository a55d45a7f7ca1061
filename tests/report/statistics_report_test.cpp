#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "report/statistics_report.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;

// A design head with every statistics byte set; the rest of the design does
// not matter to the report.
Bytes sampleDesign()
{
    Bytes b(200, 0);
    b[0] = 52;   // Wooden Twister Roller Coaster
    b[1] = 2;    // Wooden Roller Coaster Train
    b[6] = 3;    // Powered Launch Mode
    b[7] = 0x05; // expansion layout, trains have different colours
    b[36] = 4;
    b[37] = 7;
    b[40] = 6;
    b[41] = 255;
    b[42] = 10;
    b[43] = 0x52; // length 338
    b[44] = 0x01;
    b[45] = 13;
    b[46] = 0xF6;
    b[47] = 5;
    b[48] = 0xE3;
    b[49] = 0xC5;
    b[50] = 50;
    b[51] = 75;
    b[52] = 0;
    b[53] = 255;
    return b;
}

std::vector<std::string> report(const Bytes& design, std::string_view separator = ".")
{
    MemoryStream stream(design);
    return buildStatisticsReport(stream, separator);
}

Bytes with(Bytes design, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes)
{
    for (const auto& [at, value] : bytes)
        design.at(at) = value;
    return design;
}

TEST(ByteToMph, TimesTwoAndAQuarterHalvesToEven)
{
    const struct { int byte, mph; } cases[] = {
        {0, 0}, {1, 2}, {2, 4}, {3, 7}, {4, 9}, {6, 14}, {10, 22}, {14, 32}, {253, 569}, {254, 572}, {255, 574},
    };
    for (const auto& c : cases)
        EXPECT_EQ(byteToMph(std::uint8_t(c.byte)), c.mph) << c.byte;
}

TEST(StatisticsReport, TwentyLinesCharacterForCharacter)
{
    const std::vector<std::string> expected = {
        "File Format = 1st Expansion pack (AA/CF)",
        "Ride type = Wooden Twister Roller Coaster",
        "Vehicle type = Wooden Roller Coaster Train",
        "Operating Mode = Powered Launch Mode",
        "Color scheme = Trains have different colors",
        "# of Trains = 4",
        "# Cars/Trains = 7",
        "Speed = 14 mph",
        "Max Speed =    574 mph",
        "Avg Speed =    22 mph",
        "Ride Length =  368 feet",
        "Pos G's =     4.16",
        "Neg G's =     3.20",
        "Lat G's =     1.60",
        "# Inversions = 3",
        "# drops =      5",
        "Highest drop = 54 feet",
        "Excitement =   7.50",
        "Intensity =    0.10",
        "Nausea =       25.50",
    };
    const Bytes design = sampleDesign();
    MemoryStream stream(design);
    EXPECT_EQ(buildStatisticsReport(stream), expected);
    // The report only reads.
    EXPECT_EQ(Bytes(stream.bytes().begin(), stream.bytes().end()), design);

    // The user's decimal separator is used on every fixed-point line.
    std::vector<std::string> comma = expected;
    for (const int line : {11, 12, 13, 17, 18, 19})
        std::replace(comma[std::size_t(line)].begin(), comma[std::size_t(line)].end(), '.', ',');
    EXPECT_EQ(report(design, ","), comma);
}

TEST(StatisticsReport, LinesThatDependOnSingleBytes)
{
    const Bytes base = sampleDesign();
    const struct {
        const char* what;
        Bytes design;
        std::size_t line;
        const char* text;
    } cases[] = {
        {"original layout", with(base, {{7, 0x03}}), 0, "File Format = Original RCT"},
        {"flags 7", with(base, {{7, 0x07}}), 0, "File Format = 1st Expansion pack (AA/CF)"},
        {"scheme 3", with(base, {{7, 0x07}}), 4, "Color scheme = ?"},
        {"scheme 0", with(base, {{7, 0x04}}), 4, "Color scheme = All vehicles are same color"},
        {"scheme 2", with(base, {{7, 0x02}}), 4, "Color scheme = Each car has different colors"},
        {"unknown ride", with(base, {{0, 85}}), 1, "Ride type = ERROR!"},
        {"unknown vehicle", with(base, {{1, 89}}), 2, "Vehicle type = ERROR!"},
        {"second-pack ride", with(base, {{0, 74}}), 1, "Ride type = Water Coaster"},
        {"second-pack vehicle", with(base, {{1, 80}}), 2, "Vehicle type = 4-Across Inverted Coaster Train"},
        {"unknown mode", with(base, {{6, 255}}), 3, "Operating Mode = ERROR!"},
        {"maze count", with(base, {{0, 20}, {40, 12}}), 7, "max # on ride = 12"},
        {"slide count", with(base, {{0, 21}, {40, 12}}), 7, "max # on ride = 12"},
        {"go kart laps", with(base, {{0, 22}, {40, 5}}), 7, "# laps = 5"},
        {"speed", with(base, {{0, 0}, {40, 2}}), 7, "Speed = 4 mph"},
        {"unknown ride speed", with(base, {{0, 200}, {40, 255}}), 7, "Speed = 574 mph"},
        {"avg 0", with(base, {{42, 0}}), 9, "Avg Speed =    0 mph"},
        {"neg G 0", with(base, {{46, 0x00}}), 12, "Neg G's =     0.00"},
        {"neg G -1", with(base, {{46, 0xFF}}), 12, "Neg G's =     0.32"},
        {"neg G -128", with(base, {{46, 0x80}}), 12, "Neg G's =     40.96"},
        {"neg G 10", with(base, {{46, 0x0A}}), 12, "Neg G's =     3.20"},
        {"neg G 127", with(base, {{46, 0x7F}}), 12, "Neg G's =     40.64"},
        {"pos G 255", with(base, {{45, 255}}), 11, "Pos G's =     81.60"},
        {"inversions mask", with(base, {{48, 0xFF}}), 14, "# Inversions = 31"},
        {"drops mask", with(base, {{49, 0xFF}}), 15, "# drops =      63"},
        {"excitement 0", with(base, {{51, 0}}), 17, "Excitement =   0.10"},
        {"excitement 1", with(base, {{51, 1}}), 17, "Excitement =   0.10"},
        {"highest drop 255", with(base, {{50, 255}}), 16, "Highest drop = 278 feet"},
        {"length 65535", with(base, {{43, 0xFF}, {44, 0xFF}}), 10, "Ride Length =  71433 feet"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report(c.design)[c.line], c.text) << c.what;
}

unsigned feetOnLine(const Bytes& design)
{
    const std::string line = report(design)[10];
    return unsigned(std::stoul(line.substr(15)));
}

std::string rideLengthLine(unsigned length)
{
    Bytes b(54, 0);
    b[43] = std::uint8_t(length);
    b[44] = std::uint8_t(length >> 8);
    return report(b)[10];
}

// length x 1.09 exactly, to the nearest foot with halves to even.
unsigned exactFeet(unsigned units)
{
    const unsigned q = units * 109 / 100;
    const unsigned r = units * 109 % 100;
    return q + (r > 50 || (r == 50 && q % 2 == 1));
}

const std::set<unsigned> HalvesThatRoundUp = {1850,  7450,  14650, 14850, 29450, 29650, 29850, 30050,
                                              58650, 58850, 59050, 59250, 59450, 59650, 59850, 60050};

TEST(StatisticsReport, RideLengthFigures)
{
    const struct { unsigned length, feet; } cases[] = {
        {0, 0}, {1, 1}, {50, 54}, {150, 164}, {250, 272}, {338, 368}, {1850, 2017}, {7450, 8121}, {65535, 71433},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rideLengthLine(c.length), "Ride Length =  " + std::to_string(c.feet) + " feet") << c.length;
}

TEST(StatisticsReport, EveryRideLengthIsTheExactProductExceptSixteenHalvesThatRoundUp)
{
    Bytes b(54, 0);
    for (unsigned length = 0; length <= 65535; ++length) {
        b[43] = std::uint8_t(length);
        b[44] = std::uint8_t(length >> 8);
        const unsigned expected = exactFeet(length) + (HalvesThatRoundUp.count(length) ? 1 : 0);
        ASSERT_EQ(feetOnLine(b), expected) << "length " << length;
    }
}

TEST(StatisticsReport, HighestDropIsTheExactProductRoundedHalfToEven)
{
    Bytes b(54, 0);
    for (unsigned drop = 0; drop <= 255; ++drop) {
        b[50] = std::uint8_t(drop);
        EXPECT_EQ(report(b)[16], "Highest drop = " + std::to_string(exactFeet(drop)) + " feet") << drop;
    }
    b[50] = 150;
    EXPECT_EQ(report(b)[16], "Highest drop = 164 feet");
}

// Where the processor has 80-bit extended arithmetic, the report must agree
// with it for every length and every drop.
TEST(StatisticsReport, AgreesWithExtendedPrecisionHardware)
{
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is not the 80-bit extended format here";
    } else {
        const volatile long double constant = 1.09L;
        Bytes b(54, 0);
        for (unsigned length = 0; length <= 65535; ++length) {
            b[43] = std::uint8_t(length);
            b[44] = std::uint8_t(length >> 8);
            const long double product = length * constant;
            ASSERT_EQ(feetOnLine(b), unsigned(std::nearbyint(product))) << "length " << length;
        }
        for (unsigned drop = 0; drop <= 255; ++drop) {
            b[50] = std::uint8_t(drop);
            const float product = float(drop * constant);
            EXPECT_EQ(report(b)[16], "Highest drop = " + std::to_string(long(std::nearbyint(product))) + " feet")
                << drop;
        }
    }
}

TEST(StatisticsReport, ShortDesignsReadMissingFieldsAsZero)
{
    const std::vector<std::string> zeros = {
        "File Format = Original RCT",
        "Ride type = Wooden Roller Coaster",
        "Vehicle type = Roller Coaster Train",
        "Operating Mode = Normal Mode",
        "Color scheme = All vehicles are same color",
        "# of Trains = 0",
        "# Cars/Trains = 0",
        "Speed = 0 mph",
        "Max Speed =    0 mph",
        "Avg Speed =    0 mph",
        "Ride Length =  0 feet",
        "Pos G's =     0.00",
        "Neg G's =     0.00",
        "Lat G's =     0.00",
        "# Inversions = 0",
        "# drops =      0",
        "Highest drop = 0 feet",
        "Excitement =   0.10",
        "Intensity =    0.10",
        "Nausea =       0.10",
    };
    MemoryStream empty;
    EXPECT_EQ(buildStatisticsReport(empty), zeros);
    EXPECT_EQ(empty.size(), 0u);

    // Cut after the ride length's low byte: the high byte reads as 0.
    Bytes cut = sampleDesign();
    cut[43] = 200;
    cut.resize(44);
    const std::vector<std::string> lines = report(cut);
    EXPECT_EQ(lines[9], "Avg Speed =    22 mph");
    EXPECT_EQ(lines[10], "Ride Length =  218 feet");
    EXPECT_EQ(lines[11], "Pos G's =     0.00");
    EXPECT_EQ(lines[19], "Nausea =       0.10");
}

} // namespace
} // namespace rw
