// choices: what opening a design offers in its three lists.

#include <iostream>
#include <memory>
#include <span>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "rules/choice_lists.h"
#include "rules/ride_names.h"
#include "session/design_session.h"

namespace rw::cli {

namespace {

const char* const FlatGroundMessage = "This ride can not be built on flat ground.";

struct ChoiceOptions {
    std::string input;
    bool json = false;
};

using NameOf = std::string (*)(unsigned);

void printList(const char* label, std::span<const std::uint8_t> codes, std::uint8_t selected, NameOf name)
{
    std::cout << label << ":\n";
    if (codes.empty())
        std::cout << "  (none)\n";
    for (const std::uint8_t code : codes)
        std::cout << (code == selected ? "* " : "  ") << int(code) << ' ' << name(code) << '\n';
}

void jsonList(JsonWriter& json, const char* key, std::span<const std::uint8_t> codes, NameOf name)
{
    json.key(key).beginArray();
    for (const std::uint8_t code : codes)
        json.beginObject().key("code").value(code).key("name").value(name(code)).endObject();
    json.endArray();
}

int runChoices(const ChoiceOptions& o)
{
    DesignSession session;
    if (!reportOpening(o.input, session.openFile(o.input)))
        return Problem;
    const ChoiceLists& lists = session.choices();
    const auto rideTypes = listedCodes(lists.rideTypes);
    const auto vehicles = listedCodes(lists.vehicles);
    const auto modes = listedCodes(lists.modes);
    const DesignView design = session.design();

    if (o.json) {
        JsonWriter json(2);
        json.beginObject();
        jsonList(json, "rideTypes", rideTypes, rideTypeName);
        jsonList(json, "vehicles", vehicles, vehicleName);
        jsonList(json, "modes", modes, opModeName);
        json.key("flatGround").value(lists.flatGround);
        json.key("rideType").value(design.rideType());
        json.key("vehicle").value(design.vehicleType());
        json.key("mode").value(design.operatingMode());
        json.endObject();
        std::cout << json.text() << '\n';
        return Success;
    }

    if (lists.flatGround)
        std::cout << FlatGroundMessage << '\n';
    printList("Ride types", rideTypes, design.rideType(), rideTypeName);
    printList("Vehicles", vehicles, design.vehicleType(), vehicleName);
    printList("Operating modes", modes, design.operatingMode(), opModeName);
    return Success;
}

} // namespace

void addChoiceCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<ChoiceOptions>();
    CLI::App* c = app.add_subcommand(
        "choices", "Show what opening a design in the window offers: the ride types its track allows,\n"
                   "then the vehicles and the operating modes after the corrections opening makes.\n"
                   "The selected entry of each list is marked with '*'. The file is not changed.");
    c->add_option("FILE.TD4", options->input, "Track design file")->required();
    c->add_flag("--json", options->json,
                "Print one JSON object: rideTypes, vehicles, modes, flatGround, rideType, vehicle, mode");
    c->callback([&selected, options] { selected = [options] { return runChoices(*options); }; });
}

} // namespace rw::cli
