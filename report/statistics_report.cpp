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

// A line of the report, label, figure and unit, made in one allocation:
// over a collection the report's twenty lines were a good part of a record.
std::string line(std::string_view label, std::string_view figure, std::string_view unit = {})
{
    std::string text;
    text.reserve(label.size() + figure.size() + unit.size());
    text += label;
    text += figure;
    text += unit;
    return text;
}

// A whole number's text, in a buffer the caller keeps.
struct Digits {
    char text[24];
    std::size_t size = 0;
    explicit Digits(long long n) : size(std::size_t(std::to_chars(text, text + sizeof text, n).ptr - text)) {}
    operator std::string_view() const { return {text, size}; }
};

// hundredths as "0.00" with the given decimal separator.
std::string fixedLine(std::string_view label, unsigned hundredths, std::string_view separator)
{
    const unsigned fraction = hundredths % 100;
    const char decimals[2] = {char('0' + fraction / 10), char('0' + fraction % 10)};
    const Digits whole(hundredths / 100);
    std::string text;
    text.reserve(label.size() + whole.size + separator.size() + 2);
    text += label;
    text += std::string_view(whole);
    text += separator;
    text.append(decimals, 2);
    return text;
}

std::string speedLine(const DesignStatistics& s)
{
    const Digits figure(s.speedShown());
    switch (s.speedMeaning()) {
    case DesignStatistics::SpeedMeaning::MaxGuests: return line("max # on ride = ", figure);
    case DesignStatistics::SpeedMeaning::Laps: return line("# laps = ", figure);
    case DesignStatistics::SpeedMeaning::Mph: break;
    }
    return line("Speed = ", figure, " mph");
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

std::vector<std::string> statisticsReportLines(const DesignStatistics& s, std::string_view separator)
{
    // Moved in one by one: a braced list would copy every line once more.
    std::vector<std::string> lines;
    lines.reserve(20);
    lines.push_back(line("File Format = ", s.isExpansionLayout() ? "1st Expansion pack (AA/CF)" : "Original RCT"));
    lines.push_back(line("Ride type = ", rideTypeNameView(s.rideType)));
    lines.push_back(line("Vehicle type = ", vehicleNameView(s.vehicleType)));
    lines.push_back(line("Operating Mode = ", opModeNameView(s.operatingMode)));
    lines.push_back(line("Color scheme = ", colourSchemeName(s.colourScheme())));
    lines.push_back(line("# of Trains = ", Digits(s.trainCount)));
    lines.push_back(line("# Cars/Trains = ", Digits(s.carsPerTrain)));
    lines.push_back(speedLine(s));
    lines.push_back(line("Max Speed =    ", Digits(s.maxSpeedMph()), " mph"));
    lines.push_back(line("Avg Speed =    ", Digits(s.averageSpeedMph()), " mph"));
    lines.push_back(line("Ride Length =  ", Digits(s.rideLengthFeet()), " feet"));
    lines.push_back(fixedLine("Pos G's =     ", unsigned(s.positiveGHundredths()), separator));
    lines.push_back(fixedLine("Neg G's =     ", unsigned(s.negativeGHundredths()), separator));
    lines.push_back(fixedLine("Lat G's =     ", unsigned(s.lateralGHundredths()), separator));
    lines.push_back(line("# Inversions = ", Digits(s.inversions)));
    lines.push_back(line("# drops =      ", Digits(s.drops)));
    lines.push_back(line("Highest drop = ", Digits(s.highestDropFeet()), " feet"));
    lines.push_back(fixedLine("Excitement =   ", unsigned(s.excitementHundredths()), separator));
    lines.push_back(fixedLine("Intensity =    ", unsigned(s.intensityHundredths()), separator));
    lines.push_back(fixedLine("Nausea =       ", unsigned(s.nauseaHundredths()), separator));
    return lines;
}

std::vector<std::string> buildStatisticsReport(DesignView design, std::string_view decimalSeparator)
{
    return statisticsReportLines(readStatistics(design), decimalSeparator);
}

} // namespace rw
