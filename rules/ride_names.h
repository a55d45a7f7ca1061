#pragma once

// The English names the game gives its ride types, vehicles and operating
// modes. Codes outside each table are named "ERROR!". Some vehicle codes
// share a name on purpose; the lists tell them apart by position only.

#include <string>
#include <string_view>

namespace rw {

std::string rideTypeName(unsigned code);
std::string vehicleName(unsigned code);
std::string opModeName(unsigned code);

// The same names without a copy, for writers of records by the thousand.
std::string_view rideTypeNameView(unsigned code);
std::string_view vehicleNameView(unsigned code);
std::string_view opModeNameView(unsigned code);

} // namespace rw
