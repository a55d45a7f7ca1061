#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "design/track_codec.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "report/statistics_report.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;

// Every statistics byte holds a value no other one holds, and every byte
// around them holds 0xEE, so a field read from a neighbour's offset shows.
Bytes distinctDesign()
{
    Bytes b(200, 0xEE);
    const std::pair<std::size_t, std::uint8_t> fields[] = {
        {0, 52},    {1, 2},     {6, 3},     {7, 0x05},  {36, 4},   {37, 7},   {40, 6},
        {41, 255},  {42, 10},   {43, 0x52}, {44, 0x01}, {45, 13},  {46, 0xF6}, {47, 5},
        {48, 0xE3}, {49, 0xC5}, {50, 50},   {51, 75},   {52, 0},   {53, 254},
    };
    for (const auto& [at, value] : fields)
        b[at] = value;
    return b;
}

TEST(DesignStatisticsRead, EveryFieldAsStored)
{
    const Bytes design = distinctDesign();
    const DesignStatistics s = readStatistics(std::span<const std::uint8_t>(design));
    const struct {
        const char* field;
        unsigned actual, expected;
    } cases[] = {
        {"rideType", s.rideType, 52},
        {"vehicleType", s.vehicleType, 2},
        {"operatingMode", s.operatingMode, 3},
        {"flags", s.flags, 0x05},
        {"trainCount", s.trainCount, 4},
        {"carsPerTrain", s.carsPerTrain, 7},
        {"speedSetting", s.speedSetting, 6},
        {"maxSpeed", s.maxSpeed, 255},
        {"averageSpeed", s.averageSpeed, 10},
        {"rideLength, little-endian", s.rideLength, 338},
        {"positiveG", s.positiveG, 13},
        {"negativeG, the raw byte", s.negativeG, 0xF6},
        {"lateralG", s.lateralG, 5},
        {"inversions, low 5 bits", s.inversions, 3},
        {"drops, low 6 bits", s.drops, 5},
        {"highestDrop", s.highestDrop, 50},
        {"excitement", s.excitement, 75},
        {"intensity", s.intensity, 0},
        {"nausea", s.nausea, 254},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.field;

    // A stream reads the same as its bytes.
    const MemoryStream stream(design);
    const DesignStatistics fromStream = readStatistics(stream);
    EXPECT_EQ(fromStream.rideLength, 338);
    EXPECT_EQ(fromStream.nausea, 254);

    // Cut inside the ride length: its high byte and everything after read 0.
    const Bytes cut(design.begin(), design.begin() + 44);
    const DesignStatistics truncated = readStatistics(std::span<const std::uint8_t>(cut));
    EXPECT_EQ(truncated.averageSpeed, 10);
    EXPECT_EQ(truncated.rideLength, 0x52);
    EXPECT_EQ(truncated.positiveG, 0);
    EXPECT_EQ(truncated.nausea, 0);
}

TEST(DesignStatisticsUnits, PlayerFiguresFromStoredBytes)
{
    const DesignStatistics s = readStatistics(std::span<const std::uint8_t>(distinctDesign()));
    EXPECT_TRUE(s.isExpansionLayout());
    EXPECT_EQ(s.colourScheme(), 1);
    EXPECT_EQ(s.speedMeaning(), DesignStatistics::SpeedMeaning::Mph);
    EXPECT_EQ(s.speedShown(), 14);
    EXPECT_EQ(s.maxSpeedMph(), 574);
    EXPECT_EQ(s.averageSpeedMph(), 22);
    EXPECT_EQ(s.rideLengthFeet(), 368);
    EXPECT_EQ(s.highestDropFeet(), 54);
    EXPECT_EQ(s.positiveGHundredths(), 416);
    EXPECT_EQ(s.lateralGHundredths(), 160);
    EXPECT_EQ(s.excitementHundredths(), 750);
    EXPECT_EQ(s.intensityHundredths(), 10); // unrated
    EXPECT_EQ(s.nauseaHundredths(), 2540);
    EXPECT_EQ(s.positiveGForce(), 4.16);
    EXPECT_EQ(s.lateralGForce(), 1.6);
    EXPECT_EQ(s.excitementRating(), 7.5);
    EXPECT_EQ(s.intensityRating(), 0.1);
    EXPECT_EQ(s.nauseaRating(), 25.4);

    // The negative G shown is the magnitude of the signed byte.
    const struct { std::uint8_t stored; int hundredths; double g; } negative[] = {
        {0x00, 0, 0.0}, {0x01, 32, 0.32}, {0xFF, 32, 0.32}, {0x0A, 320, 3.2},
        {0xF6, 320, 3.2}, {0x7F, 4064, 40.64}, {0x80, 4096, 40.96},
    };
    for (const auto& c : negative) {
        DesignStatistics g;
        g.negativeG = c.stored;
        EXPECT_EQ(g.negativeGHundredths(), c.hundredths) << int(c.stored);
        EXPECT_EQ(g.negativeGForce(), c.g) << int(c.stored);
    }

    const struct { std::uint8_t ride, setting; DesignStatistics::SpeedMeaning meaning; int shown; } speeds[] = {
        {20, 12, DesignStatistics::SpeedMeaning::MaxGuests, 12},
        {21, 255, DesignStatistics::SpeedMeaning::MaxGuests, 255},
        {22, 5, DesignStatistics::SpeedMeaning::Laps, 5},
        {19, 5, DesignStatistics::SpeedMeaning::Mph, 11},
        {23, 255, DesignStatistics::SpeedMeaning::Mph, 574},
    };
    for (const auto& c : speeds) {
        DesignStatistics r;
        r.rideType = c.ride;
        r.speedSetting = c.setting;
        EXPECT_EQ(r.speedMeaning(), c.meaning) << int(c.ride);
        EXPECT_EQ(r.speedShown(), c.shown) << int(c.ride);
    }
}

// The figure a report line shows after its label, without its unit.
std::string figureOf(const std::string& line)
{
    std::string figure = line.substr(line.find('=') + 1);
    figure.erase(0, figure.find_first_not_of(' '));
    for (const std::string unit : {" mph", " feet"})
        if (figure.size() > unit.size() && figure.ends_with(unit))
            figure.resize(figure.size() - unit.size());
    return figure;
}

// A field's value written as the report would write it.
std::string asReportFigure(FieldKind kind, const FieldValue& value)
{
    if (kind == FieldKind::Decimal) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value.decimal);
        return text;
    }
    return kind == FieldKind::Text ? std::string(value.text) : std::to_string(value.whole);
}

Bytes with(Bytes design, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes)
{
    for (const auto& [at, value] : bytes)
        design.at(at) = value;
    return design;
}

Bytes gameDesign()
{
    const Bytes file = test::readTestData("wooden-simple.TD4");
    return decodeTrackBytes(file, 1 << 20).value();
}

// The keys of the fields a design has, in order.
std::vector<std::string> presentKeys(const DesignStatistics& s)
{
    std::vector<std::string> keys;
    for (const StatisticsField& f : statisticsFields())
        if (f.read(s).present)
            keys.emplace_back(f.key);
    return keys;
}

std::vector<std::string> expectedKeys(const std::string& speedKey)
{
    return {"layout",        "rideType.code",     "rideType.name",     "vehicle.code",   "vehicle.name",
            "mode.code",     "mode.name",         "colourScheme.code", "colourScheme.name", "trains",
            "carsPerTrain",  speedKey,            "maxSpeedMph",       "averageSpeedMph", "rideLengthFeet",
            "positiveG",     "negativeG",         "lateralG",          "inversions",     "drops",
            "highestDropFeet", "excitement",      "intensity",         "nausea"};
}

TEST(StatisticsFields, AgreeWithTheReportLines)
{
    const Bytes base = distinctDesign();
    const struct {
        const char* what;
        Bytes design;
        const char* speedKey;
    } designs[] = {
        {"every field distinct", base, "speedMph"},
        {"unrated, negative G -128", with(base, {{46, 0x80}, {51, 0}, {52, 0}, {53, 0}}), "speedMph"},
        {"maze", with(base, {{0, 20}, {40, 12}}), "maxGuests"},
        {"spiral slide", with(base, {{0, 21}, {40, 9}}), "maxGuests"},
        {"go karts", with(base, {{0, 22}, {40, 5}}), "laps"},
        {"every byte 0xFF", Bytes(200, 0xFF), "speedMph"},
        {"empty", Bytes(), "speedMph"},
        {"a design saved by the game", gameDesign(), "speedMph"},
    };
    // The report line each key's value appears on; the layout and the colour
    // scheme are words on their lines, and the codes have no line.
    const struct { const char* key; std::size_t line; } onLine[] = {
        {"rideType.name", 1},    {"vehicle.name", 2},     {"mode.name", 3},    {"colourScheme.name", 4},
        {"trains", 5},
        {"carsPerTrain", 6},     {"maxSpeedMph", 8},      {"averageSpeedMph", 9}, {"rideLengthFeet", 10},
        {"positiveG", 11},       {"negativeG", 12},       {"lateralG", 13},    {"inversions", 14},
        {"drops", 15},           {"highestDropFeet", 16}, {"excitement", 17},  {"intensity", 18},
        {"nausea", 19},
    };
    const char* schemes[] = {"All vehicles are same color", "Trains have different colors",
                             "Each car has different colors", "?"};

    for (const auto& d : designs) {
        SCOPED_TRACE(d.what);
        const DesignStatistics s = readStatistics(std::span<const std::uint8_t>(d.design));
        const std::vector<std::string> lines = statisticsReportLines(s);
        ASSERT_EQ(lines, buildStatisticsReport(std::span<const std::uint8_t>(d.design)));
        ASSERT_EQ(presentKeys(s), expectedKeys(d.speedKey));
        auto figure = [&s](std::string_view key) {
            for (const StatisticsField& f : statisticsFields())
                if (f.key == key)
                    return asReportFigure(f.kind, f.read(s));
            ADD_FAILURE() << "no " << key;
            return std::string();
        };

        for (const auto& k : onLine)
            EXPECT_EQ(figure(k.key), figureOf(lines[k.line])) << k.key;
        // The speed line carries its meaning in its label.
        const std::string speedLabel = d.speedKey == std::string("laps")        ? "# laps = "
                                       : d.speedKey == std::string("maxGuests") ? "max # on ride = "
                                                                                : "Speed = ";
        EXPECT_TRUE(lines[7].starts_with(speedLabel)) << lines[7];
        EXPECT_EQ(figure(d.speedKey), figureOf(lines[7]));

        EXPECT_EQ(figure("layout"), lines[0] == "File Format = Original RCT" ? "original" : "expansion");
        const int scheme = std::stoi(figure("colourScheme.code"));
        ASSERT_TRUE(scheme >= 0 && scheme <= 3);
        EXPECT_EQ(lines[4], std::string("Color scheme = ") + schemes[scheme]);

        EXPECT_EQ(figure("rideType.code"), std::to_string(s.rideType));
        EXPECT_EQ(figure("vehicle.code"), std::to_string(s.vehicleType));
        EXPECT_EQ(figure("mode.code"), std::to_string(s.operatingMode));
    }
}

// A JSON writer tells numbers from names by the kind alone, and decimals
// are the nearest doubles to the shown figures, so they print as them.
TEST(StatisticsFields, DecimalsAreTheShownFigures)
{
    const DesignStatistics s = readStatistics(std::span<const std::uint8_t>(with(distinctDesign(), {{46, 0x80}, {51, 0}})));
    const auto decimalOf = [&s](std::string_view key) {
        for (const StatisticsField& f : statisticsFields())
            if (f.key == key) {
                EXPECT_EQ(f.kind, FieldKind::Decimal) << key;
                return f.read(s).decimal;
            }
        return -1.0;
    };
    EXPECT_EQ(decimalOf("negativeG"), 40.96);
    EXPECT_EQ(decimalOf("excitement"), 0.1);
    EXPECT_EQ(decimalOf("positiveG"), 4.16);
    EXPECT_EQ(decimalOf("nausea"), 25.4);
}

} // namespace
} // namespace rw
