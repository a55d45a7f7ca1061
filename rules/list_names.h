#pragma once

// The names a list of codes shows, entry by entry: the name the rules give
// each code, and where entries of one list share a name, each of those
// followed in brackets by what tells it apart. Four entries that all read
// "Roller Coaster Train" side by side leave the player guessing which train
// is which; the names themselves stay as the game has them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rw {

// Namesakes without anything of their own to tell them apart are numbered
// in their order in the list: "(reserved) (1)", "(reserved) (2)".
std::vector<std::string> rideTypeListNames(std::span<const std::uint8_t> codes);
std::vector<std::string> modeListNames(std::span<const std::uint8_t> codes);

// Trains that share a name are told apart by the ride each was made for:
// "Roller Coaster Train (Steel Corkscrew Roller Coaster)".
std::vector<std::string> vehicleListNames(std::span<const std::uint8_t> codes);

} // namespace rw
