#pragma once

// The window's lists and speed field given in words rather than picked: an
// entry named by its name or code, a speed in miles per hour. A front with
// no lists to show (the command-line tool) chooses through these, so that
// what it may choose, and what it is told when it may not, is the window's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "design/design_view.h"
#include "session/opening_rules.h"

namespace rw {

enum class ChoiceList { RideTypes, Vehicles, Modes };

struct [[nodiscard]] NamedEntry {
    // The entry's place in the list as a front shows it; -1 when refused.
    int index = -1;
    // Refused: why, naming the value given and every entry the list has.
    std::string refusal{};
};

// The entry of list whose name is value in any letter case (the whole name),
// or whose code value is in decimal. A name two entries share (some vehicles
// do) is refused with their codes, which tell them apart.
NamedEntry findNamedEntry(const ChoiceLists& lists, ChoiceList list, std::string_view value);

struct [[nodiscard]] SpeedByte {
    std::optional<std::uint8_t> byte{};
    // No byte: why, with the nearest speeds the field shows.
    std::string refusal{};
};

// The speed byte the speed field shows as mph. Each byte is 2.25 mph more
// than the one below, so most whole speeds are never shown.
SpeedByte speedByteShowing(int mph);

// Why the design's speed cannot be set: the mode it runs shows no speed
// field, or it is a maze, whose speed byte counts something else.
std::string noSpeedSetting(DesignView design);

} // namespace rw
