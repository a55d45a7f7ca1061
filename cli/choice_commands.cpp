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
#include "track/track_geometry.h"

namespace rw::cli {

namespace {

// Opens one design in a session and prints the three lists of choices the session gives for it, as
// plain text or as one JSON object. Parsing the command line only fills a shared ChoiceOptions and
// stores a runner; runChoices does the work once that runner is called. Both output forms draw on
// the same code lists and the same design view, taken before the branch, so a change to what is
// listed belongs there.
struct ChoiceOptions {
    std::string input;
    bool json = false;
};

using NameOf = std::string (*)(unsigned);

// The design's own entry, a code of the game the rules do not offer, comes
// first and is marked as the window marks it.
void printList(const char* label, std::span<const std::uint8_t> codes, std::uint8_t selected, bool ownFirst,
               NameOf name)
{
    std::cout << label << ":\n";
    if (codes.empty())
        std::cout << "  (none)\n";
    // The cast to int matters: a std::uint8_t would be streamed as a character, not a number. With
    // codes {5, 2}, selected 2 and ownFirst true, code 5 gets the own-entry mark and code 2 the
    // star; one entry can carry both.
    for (std::size_t i = 0; i < codes.size(); ++i)
        std::cout << (codes[i] == selected ? "* " : "  ") << int(codes[i]) << ' ' << name(codes[i])
                  << (ownFirst && i == 0 ? OwnEntryMark : "") << '\n';
}

// Takes no selected code, since runChoices writes the selection once, as separate objects after
// the lists. An empty list gives an empty array.
void jsonList(JsonWriter& json, const char* key, std::span<const std::uint8_t> codes, bool ownFirst, NameOf name)
{
    json.key(key).beginArray();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        json.beginObject().key("code").value(codes[i]).key("name").value(name(codes[i]));
        // The key is left out rather than written as false, so a reader must take its absence as
        // "not the design's own".
        if (ownFirst && i == 0)
            json.key("own").value(true);
        json.endObject();
    }
    json.endArray();
}

// The pieces and the height of a finding, under the names given: what is in
// the way of a hand-edited design, or what the tables do not list of one the
// game saved.
void jsonPieces(JsonWriter& json, const char* piecesKey, const char* heightKey, const BlockingPieces& found)
{
    json.key(piecesKey).beginArray();
    // places and codes run in parallel, so codes must hold at least as many entries as places.
    for (std::size_t i = 0; i < found.places.size(); ++i) {
        // Places count from zero and are printed from one: place 0 comes out as piece 1.
        json.beginObject().key("piece").value(found.places[i] + 1).key("code").value(found.codes[i]);
        json.key("name").value(std::string(pieceName(found.codes[i]))).endObject();
    }
    json.endArray();
    // The height key is written in either case, null when height is not the cause, so readers can
    // rely on finding it.
    json.key(heightKey);
    if (found.cause == BlockingPieces::Cause::Height)
        json.beginObject().key("range").value(found.heightRange).key("limit").value(found.heightLimit).endObject();
    else
        json.null();
}

int runChoices(const ChoiceOptions& o)
{
    DesignSession session;
    // A refusal ends the run with status 1 and nothing on stdout, even with --json. Notices go to
    // stderr, so they never mix with the JSON.
    if (!reportOpening(o.input, session.openFile(o.input)))
        return Problem;
    const ChoiceLists& lists = session.choices();
    // Kept in named variables because the printing helpers take spans, which only borrow the
    // codes.
    const auto rideTypes = listedCodes(lists.rideTypes);
    const auto vehicles = listedCodes(lists.vehicles);
    const auto modes = listedCodes(lists.modes);
    const DesignView design = session.design();

    if (o.json) {
        JsonWriter json(2);
        json.beginObject();
        // Only whether an own code exists is passed on; the helper then marks index 0, so
        // listedCodes must put that code first.
        jsonList(json, "rideTypes", rideTypes, lists.ownRideType.has_value(), rideTypeName);
        jsonList(json, "vehicles", vehicles, lists.ownVehicle.has_value(), vehicleName);
        jsonList(json, "modes", modes, lists.ownMode.has_value(), opModeName);
        json.key("flatGround").value(lists.flatGround);
        jsonPieces(json, "blocking", "blockingHeight", lists.blocking);
        jsonPieces(json, "unlistedPieces", "unlistedHeight", lists.unlisted);
        // The selected codes, after the corrections opening makes.
        json.key("rideType").beginObject().key("code").value(design.rideType());
        json.key("name").value(rideTypeNameView(design.rideType())).endObject();
        json.key("vehicle").beginObject().key("code").value(design.vehicleType());
        json.key("name").value(vehicleNameView(design.vehicleType())).endObject();
        json.key("mode").beginObject().key("code").value(design.operatingMode());
        json.key("name").value(opModeNameView(design.operatingMode())).endObject();
        json.endObject();
        // Printed in one go after the object is closed, so an exception while building it leaves
        // no partial JSON on stdout.
        std::cout << json.text() << '\n';
        return Success;
    }

    for (const std::string& line : flatGroundNotice(lists))
        std::cout << line << '\n';
    // An empty line means there is nothing to say, and no blank line is printed.
    if (const std::string line = unlistedLine(lists); !line.empty())
        std::cout << line << '\n';
    // The star follows the opened design's code; if a list lacked that code, no entry would be
    // starred.
    printList("Ride types", rideTypes, design.rideType(), lists.ownRideType.has_value(), rideTypeName);
    printList("Vehicles", vehicles, design.vehicleType(), lists.ownVehicle.has_value(), vehicleName);
    printList("Operating modes", modes, design.operatingMode(), lists.ownMode.has_value(), opModeName);
    // Empty lists still count as success; only a refused opening changes the status.
    return Success;
}

} // namespace

void addChoiceCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    // Shared because the parser writes into these fields after this function has returned; the
    // callback's copy keeps them alive.
    auto options = std::make_shared<ChoiceOptions>();
    CLI::App* c = app.add_subcommand(
        "choices", "Show what opening a design in the window offers: the ride types its track allows,\n"
                   "then the vehicles and the operating modes after the corrections opening makes.\n"
                   "A code of the game that a list would not offer is kept and listed first, marked\n"
                   "\"(this design's)\"; when no ride type takes the track, the lines before the lists say\n"
                   "which pieces stand in the way. A design the game saved (an edition's checksum, the\n"
                   "game's size) always qualifies as its own ride type; where the tables would have left\n"
                   "it none, a line before the lists says which of its pieces (or its height) they hold\n"
                   "for no other ride type. The selected entry of each list is marked with '*'.\n"
                   "The file is not changed.");
    c->add_option("FILE.TD4", options->input, "Track design file")->required();
    c->add_flag("--json", options->json,
                "Print one JSON object: rideTypes, vehicles, modes (an entry the design has of its own\n"
                "marked \"own\": true), flatGround, blocking (the pieces in the way), blockingHeight,\n"
                "unlistedPieces and unlistedHeight (of a design the game saved: what the tables list\n"
                "for no other ride type), rideType, vehicle, mode (the selected codes, each {code, name})");
    addQuietOption(*c, run);
    // The runner holds its own copy of the pointer, while selected is captured by reference and
    // must outlive parsing.
    c->callback([&selected, options] { selected = [options] { return runChoices(*options); }; });
}

} // namespace rw::cli
