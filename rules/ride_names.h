#pragma once

// The English names the game gives its ride types, vehicles and operating
// modes. Codes outside each table are named "ERROR!". Some vehicle codes
// share a name, as the game has them; the lists a player picks from tell
// them apart (rules/list_names.h), and these names stay the game's.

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
