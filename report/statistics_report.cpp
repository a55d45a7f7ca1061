#include "report/statistics_report.h"

#include <bit>
#include <charconv>

#include "rules/ride_names.h"

namespace rw {

namespace {

// Rounds value / 2^shift to the nearest integer, an exact half to the even
// neighbour. shift is 1 to 63.
std::uint64_t roundShiftHalfEven(std::uint64_t value, int shift)
{
    const std::uint64_t quotient = value >> shift;
    const std::uint64_t remainder = value & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    return quotient + (remainder > half || (remainder == half && (quotient & 1)));
}

// Feet per the game's length unit, 1.09, as an 80-bit extended constant:
// 1.09 rounded to a 64-bit significand, held as the integer 1.09 x 2^63. It
// lies slightly above 1.09, and for a few lengths that excess decides a half.
constexpr std::uint64_t feetConstant()
{
    // 1.09 x 2^63 = 2^63 + 9 x 2^63 / 100, worked in 64 bits.
    constexpr std::uint64_t Two63 = std::uint64_t(1) << 63;
    const std::uint64_t quotient = Two63 / 100;
    const std::uint64_t remainder = Two63 % 100;
    const std::uint64_t whole = 9 * quotient + 9 * remainder / 100;
    const std::uint64_t left = 9 * remainder % 100; // of 100
    return Two63 + whole + (left > 50 || (left == 50 && (whole & 1)));
}
constexpr std::uint64_t FeetConstant = feetConstant();
constexpr int FeetConstantScale = 63;

// A binary value significand x 2^(exponent - 63), as the product of a
// 16-bit integer and FeetConstant is held before and after it is rounded.
struct Scaled {
    std::uint64_t high = 0; // bits 64 and up of the significand
    std::uint64_t low = 0;
    int exponent = 0;
};

Scaled timesFeetConstant(std::uint16_t value)
{
    // value < 2^16 and the constant < 2^64: the exact product fits in 80 bits.
    const std::uint64_t lowPart = value * (FeetConstant & 0xFFFFFFFFu);
    const std::uint64_t highPart = value * (FeetConstant >> 32);
    Scaled product;
    product.low = lowPart + (highPart << 32);
    product.high = (highPart >> 32) + (product.low < lowPart);
    return product;
}

int bitLength(const Scaled& v)
{
    return v.high ? 64 + std::bit_width(v.high) : std::bit_width(v.low);
}

// Rounds the significand to the given number of bits (at most 64), halves to
// even, as the floating-point unit does after each operation.
Scaled roundToSignificand(const Scaled& v, int bits)
{
    // Significands here are at most 80 bits, so fewer than 64 are dropped.
    const int excess = bitLength(v) - bits;
    if (excess <= 0)
        return v;
    const std::uint64_t kept = (v.low >> excess) | (v.high << (64 - excess));
    const std::uint64_t dropped = v.low & ((std::uint64_t(1) << excess) - 1);
    const std::uint64_t half = std::uint64_t(1) << (excess - 1);
    Scaled rounded;
    rounded.exponent = v.exponent + excess;
    rounded.low = kept + (dropped > half || (dropped == half && (kept & 1)));
    if (rounded.low < kept) { // rounded up past the top bit: 2^64
        rounded.low = std::uint64_t(1) << 63;
        rounded.exponent += 1;
    }
    return rounded;
}

// The rounded value as an integer, halves to even. v must already fit in
// 64 bits and lie below 2^63 after scaling (true for every figure here).
std::uint64_t toIntegerHalfEven(const Scaled& v)
{
    const int shift = FeetConstantScale - v.exponent;
    if (shift <= 0)
        return v.low << -shift;
    if (shift >= 64)
        return 0;
    return roundShiftHalfEven(v.low, shift);
}

// A line of the report, label, figure and unit, written over text: over a
// collection the report's twenty lines were a good part of a record, and a
// caller that keeps its lines from one design to the next allocates none.
void line(std::string& text, std::string_view label, std::string_view figure, std::string_view unit = {})
{
    text.clear();
    text.reserve(label.size() + figure.size() + unit.size());
    text += label;
    text += figure;
    text += unit;
}

// A whole number's text, in a buffer the caller keeps.
struct Digits {
    char text[24];
    std::size_t size = 0;
    explicit Digits(long long n) : size(std::size_t(std::to_chars(text, text + sizeof text, n).ptr - text)) {}
    operator std::string_view() const { return {text, size}; }
};

// hundredths as "0.00" with the given decimal separator.
void fixedLine(std::string& text, std::string_view label, unsigned hundredths, std::string_view separator)
{
    const unsigned fraction = hundredths % 100;
    const char decimals[2] = {char('0' + fraction / 10), char('0' + fraction % 10)};
    const Digits whole(hundredths / 100);
    text.clear();
    text.reserve(label.size() + whole.size + separator.size() + 2);
    text += label;
    text += std::string_view(whole);
    text += separator;
    text.append(decimals, 2);
}

void speedLine(std::string& text, const DesignStatistics& s)
{
    const Digits figure(s.speedShown());
    switch (s.speedMeaning()) {
    case DesignStatistics::SpeedMeaning::MaxGuests: return line(text, "max # on ride = ", figure);
    case DesignStatistics::SpeedMeaning::Laps: return line(text, "# laps = ", figure);
    case DesignStatistics::SpeedMeaning::Mph: break;
    }
    line(text, "Speed = ", figure, " mph");
}

} // namespace

std::string_view colourSchemeName(int scheme)
{
    switch (scheme) {
    case 0: return "All vehicles are same color";
    case 1: return "Trains have different colors";
    case 2: return "Each car has different colors";
    default: return "?";
    }
}

int byteToMph(std::uint8_t value)
{
    // value x 2.25 = value x 9 / 4, exactly.
    return int(roundShiftHalfEven(std::uint64_t(value) * 9, 2));
}

int lengthToFeet(std::uint16_t units)
{
    return int(toIntegerHalfEven(roundToSignificand(timesFeetConstant(units), 64)));
}

int dropToFeet(std::uint8_t units)
{
    return int(toIntegerHalfEven(roundToSignificand(roundToSignificand(timesFeetConstant(units), 64), 24)));
}

void statisticsReportLines(const DesignStatistics& s, std::string_view separator, std::vector<std::string>& lines)
{
    lines.resize(20);
    std::string* l = lines.data();
    line(*l++, "File Format = ", s.isExpansionLayout() ? "1st Expansion pack (AA/CF)" : "Original RCT");
    line(*l++, "Ride type = ", rideTypeNameView(s.rideType));
    line(*l++, "Vehicle type = ", vehicleNameView(s.vehicleType));
    line(*l++, "Operating Mode = ", opModeNameView(s.operatingMode));
    line(*l++, "Color scheme = ", colourSchemeName(s.colourScheme()));
    line(*l++, "# of Trains = ", Digits(s.trainCount));
    line(*l++, "# Cars/Trains = ", Digits(s.carsPerTrain));
    speedLine(*l++, s);
    line(*l++, "Max Speed =    ", Digits(s.maxSpeedMph()), " mph");
    line(*l++, "Avg Speed =    ", Digits(s.averageSpeedMph()), " mph");
    line(*l++, "Ride Length =  ", Digits(s.rideLengthFeet()), " feet");
    fixedLine(*l++, "Pos G's =     ", unsigned(s.positiveGHundredths()), separator);
    fixedLine(*l++, "Neg G's =     ", unsigned(s.negativeGHundredths()), separator);
    fixedLine(*l++, "Lat G's =     ", unsigned(s.lateralGHundredths()), separator);
    line(*l++, "# Inversions = ", Digits(s.inversions));
    line(*l++, "# drops =      ", Digits(s.drops));
    line(*l++, "Highest drop = ", Digits(s.highestDropFeet()), " feet");
    fixedLine(*l++, "Excitement =   ", unsigned(s.excitementHundredths()), separator);
    fixedLine(*l++, "Intensity =    ", unsigned(s.intensityHundredths()), separator);
    fixedLine(*l++, "Nausea =       ", unsigned(s.nauseaHundredths()), separator);
}

std::vector<std::string> statisticsReportLines(const DesignStatistics& s, std::string_view separator)
{
    std::vector<std::string> lines;
    statisticsReportLines(s, separator, lines);
    return lines;
}

std::vector<std::string> buildStatisticsReport(DesignView design, std::string_view decimalSeparator)
{
    return statisticsReportLines(readStatistics(design), decimalSeparator);
}

} // namespace rw
