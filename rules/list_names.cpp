/*
 * Turns a list of codes into display names and adds a bracketed suffix wherever two entries would
 * read the same. The three public functions differ just in the name function and the optional
 * distinguishing function they hand to listNames. The result has one entry per code, in the order
 * given, so a position in it is also a position in the code list.
 */
#include "rules/list_names.h"

#include <algorithm>
#include <optional>

#include "rules/ride_names.h"
#include "rules/vehicle_ride_types.h"

namespace rw {

namespace {

using NameOf = std::string (*)(unsigned);
// What sets one code apart from others of its name; none when nothing does.
using ApartOf = std::optional<std::string> (*)(std::uint8_t);

std::vector<std::string> listNames(std::span<const std::uint8_t> codes, NameOf nameOf, ApartOf apartOf)
{
    std::vector<std::string> names;
    for (const std::uint8_t code : codes)
        names.push_back(nameOf(code));
    // Suffixes go into this copy, while names stays untouched so that later comparisons still see
    // the plain names.
    std::vector<std::string> shown = names;
    std::vector<bool> told(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (told[i])
            continue;
        std::vector<std::size_t> namesakes;
        // Starting at i is enough: had an earlier entry shared this name, i would already be
        // marked as told.
        for (std::size_t j = i; j < names.size(); ++j)
            if (names[j] == names[i])
                namesakes.push_back(j);
        if (namesakes.size() < 2)
            continue;
        std::vector<std::string> apart;
        for (const std::size_t k : namesakes)
            apart.push_back(apartOf ? apartOf(codes[k]).value_or(std::string()) : std::string());
        // Words that leave two of them alike tell nothing: then their order does.
        std::vector<std::string> sorted = apart;
        // A sorted copy is used because apart must stay in step with namesakes, whose indices it
        // shares.
        std::sort(sorted.begin(), sorted.end());
        // An empty string sorts to the front and equal strings end up side by side, so these two
        // tests find a missing or repeated distinction. One such case puts the whole group on
        // numbers: ride types 64 and 68 become "(reserved) (1)" and "(reserved) (2)".
        const bool distinct = !sorted.front().empty() && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
        for (std::size_t n = 0; n < namesakes.size(); ++n) {
            shown[namesakes[n]] += " (" + (distinct ? apart[n] : std::to_string(n + 1)) + ")";
            told[namesakes[n]] = true;
        }
    }
    return shown;
}

// An empty result here makes listNames number the whole group that the vehicle belongs to.
std::optional<std::string> rideMadeFor(std::uint8_t vehicle)
{
    const std::optional<std::uint8_t> ride = vehicleMadeFor(vehicle);
    if (!ride)
        return std::nullopt;
    return rideTypeName(*ride);
}

} // namespace

std::vector<std::string> rideTypeListNames(std::span<const std::uint8_t> codes)
{
    // With no distinguishing function, namesakes are told apart by number alone.
    return listNames(codes, rideTypeName, nullptr);
}

std::vector<std::string> modeListNames(std::span<const std::uint8_t> codes) { return listNames(codes, opModeName, nullptr); }

std::vector<std::string> vehicleListNames(std::span<const std::uint8_t> codes)
{
    return listNames(codes, vehicleName, rideMadeFor);
}

} // namespace rw
