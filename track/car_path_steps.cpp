/*
 * Looks up a piece's run of steps as a view into one shared table, and the names of pitches and
 * rolls by index, answering empty past a table's end.
 */
#include "track/car_path_steps.h"

#include "track/car_path_table.h"

namespace rw {

std::span<const CarPathStep> carPathSteps(std::uint8_t code)
{
    if (code >= CarPathSpanTable.size())
        return {};
    const CarPathSpan& span = CarPathSpanTable[code];
    return std::span<const CarPathStep>(CarPathStepTable).subspan(span.first, span.count);
}

std::string_view carPitchName(std::uint8_t pitch)
{
    return pitch < CarPitchNames.size() ? CarPitchNames[pitch] : std::string_view();
}

std::string_view carRollName(std::uint8_t roll)
{
    return roll < CarRollNames.size() ? CarRollNames[roll] : std::string_view();
}

} // namespace rw
