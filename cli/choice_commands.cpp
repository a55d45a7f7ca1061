// choices: what opening a design offers in its three lists.

#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/design_files.h"
#include "design/track_design.h"
#include "rules/choice_lists.h"
#include "rules/ride_names.h"
#include "rules/ride_type_choices.h"
#include "rules/vehicle_mode_choices.h"

namespace rw::cli {

namespace {

const char* const FlatGroundMessage = "This ride can not be built on flat ground.";

struct ChoiceOptions {
    std::string input;
    bool json = false;
};

struct OpeningChoices {
    std::vector<std::uint8_t> rideTypes;
    std::vector<std::uint8_t> vehicles;
    std::vector<std::uint8_t> modes;
    bool flatGround = false;
    std::uint8_t rideType = 0;
    std::uint8_t vehicle = 0;
    std::uint8_t mode = 0;
};

std::vector<std::uint8_t> codesOf(std::span<const std::uint8_t> list)
{
    std::vector<std::uint8_t> codes;
    for (const std::uint8_t code : list) {
        if (code == NoChoice)
            break;
        codes.push_back(code);
    }
    return codes;
}

// The rules in the order opening a design runs them, each on the design as
// the one before left it.
OpeningChoices choicesOnOpening(MemoryStream& design)
{
    OpeningChoices result;

    RideTypeChoiceList rideTypes;
    buildRideTypeChoices(design, rideTypes);
    result.rideType = getRideType(design);
    // The window then offers the design's own ride type alone, so that its
    // vehicle and mode can still be changed.
    if (rideTypes[0] == NoChoice) {
        result.flatGround = true;
        rideTypes[0] = result.rideType;
    }
    result.rideTypes = codesOf(rideTypes);

    VehicleChoiceList vehicles;
    buildVehicleChoices(design, vehicles);
    result.vehicles = codesOf(vehicles);
    result.vehicle = getVehicleType(design);

    OpModeChoiceList modes;
    modes.fill(NoChoice);
    buildOpModeChoices(design, modes);
    result.modes = codesOf(modes);
    result.mode = getOperatingMode(design);
    return result;
}

using NameOf = std::string (*)(unsigned);

void printList(const char* label, const std::vector<std::uint8_t>& codes, std::uint8_t selected, NameOf name)
{
    std::cout << label << ":\n";
    if (codes.empty())
        std::cout << "  (none)\n";
    for (const std::uint8_t code : codes)
        std::cout << (code == selected ? "* " : "  ") << int(code) << ' ' << name(code) << '\n';
}

nlohmann::ordered_json jsonList(const std::vector<std::uint8_t>& codes, NameOf name)
{
    auto list = nlohmann::ordered_json::array();
    for (const std::uint8_t code : codes)
        list.push_back({{"code", code}, {"name", name(code)}});
    return list;
}

int runChoices(const ChoiceOptions& o)
{
    MemoryStream design = readDesignFile(o.input);
    const OpeningChoices c = choicesOnOpening(design);

    if (o.json) {
        const nlohmann::ordered_json out = {
            {"rideTypes", jsonList(c.rideTypes, rideTypeName)},
            {"vehicles", jsonList(c.vehicles, vehicleName)},
            {"modes", jsonList(c.modes, opModeName)},
            {"flatGround", c.flatGround},
            {"rideType", c.rideType},
            {"vehicle", c.vehicle},
            {"mode", c.mode},
        };
        std::cout << out.dump(2) << '\n';
        return Success;
    }

    if (c.flatGround)
        std::cout << FlatGroundMessage << '\n';
    printList("Ride types", c.rideTypes, c.rideType, rideTypeName);
    printList("Vehicles", c.vehicles, c.vehicle, vehicleName);
    printList("Operating modes", c.modes, c.mode, opModeName);
    return Success;
}

} // namespace

void addChoiceCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<ChoiceOptions>();
    CLI::App* c = app.add_subcommand(
        "choices", "Show what opening a design offers, as the window does it: the ride types its track allows,\n"
                   "then the vehicles and the operating modes after the corrections opening makes.\n"
                   "The selected entry of each list is marked with '*'. The file is not changed.");
    c->add_option("FILE.TD4", options->input, "Track design file")->required();
    c->add_flag("--json", options->json,
                "Print one JSON object: rideTypes, vehicles, modes, flatGround, rideType, vehicle, mode");
    c->callback([&selected, options] { selected = [options] { return runChoices(*options); }; });
}

} // namespace rw::cli
