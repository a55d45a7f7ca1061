#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_view.h"
#include "report/design_statistics.h"

namespace rw {

// A speed byte in miles per hour: b x 2.25, halves to even.
int byteToMph(std::uint8_t value);

// A length in game units in feet: x 1.09 in 80-bit extended precision, then
// to the nearest foot, halves to even.
int lengthToFeet(std::uint16_t units);
// A drop height in feet: the same product, rounded to single precision
// before it is rounded to the nearest foot.
int dropToFeet(std::uint8_t units);

// The colour scheme as the report words it: "All vehicles are same color",
// "Trains have different colors", "Each car has different colors", or "?"
// for the scheme without a name.
std::string_view colourSchemeName(int scheme);

// The 20 lines of the statistics report, in English; the decimal separator
// is used in the G forces and the ratings.
std::vector<std::string> statisticsReportLines(const DesignStatistics& statistics,
                                               std::string_view decimalSeparator = ".");
// The same into lines, whose strings are written over: a caller reporting
// design after design keeps one set of lines and allocates none.
void statisticsReportLines(const DesignStatistics& statistics, std::string_view decimalSeparator,
                           std::vector<std::string>& lines);

// The report of a design. Reads the design only.
std::vector<std::string> buildStatisticsReport(DesignView design, std::string_view decimalSeparator = ".");

} // namespace rw
