#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_stream.h"

namespace rw {

// A speed byte in miles per hour: b x 2.25, halves to even.
int byteToMph(std::uint8_t value);

// The 20 lines of the statistics report. Reads the design only.
std::vector<std::string> buildStatisticsReport(MemoryStream& design, std::string_view decimalSeparator = ".");

} // namespace rw
