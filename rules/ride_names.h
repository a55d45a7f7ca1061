#pragma once

// The English names the game gives its ride types, vehicles and operating
// modes. Codes outside each table are named "ERROR!". Some vehicle codes
// share a name on purpose; the lists tell them apart by position only.

#include <string>

namespace rw {

std::string rideTypeName(unsigned code);
std::string vehicleName(unsigned code);
std::string opModeName(unsigned code);

} // namespace rw
