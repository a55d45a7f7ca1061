// pieces, track, new and next: the track editor's core, run on files.

#include "cli/track_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/json_writer.h"
#include "cli/track_input.h"
#include "design/track_elements.h"
#include "platform/path_names.h"
#include "session/named_choices.h"
#include "session/track_editing.h"
#include "track/piece_joins.h"
#include "track/track_geometry.h"
#include "track/track_text.h"
#include "track/track_walk.h"

namespace rw::cli {

namespace {

// Passes on the Box steps of a reply under the input's name: as notices when the change was made,
// as errors when it was refused. A caller may thus get true and still have printed something.
// Steps of another kind are skipped.
bool reportRefusal(const std::string& input, const Reply& reply)
{
    for (const ReplyStep& step : reply.steps)
        if (step.kind == ReplyStep::Kind::Box)
            (reply.done ? reportNotice : reportError)(input, step.text);
    return reply.done;
}

// A maze's elements are its walls: there is no track to list or build on.
bool refusedMaze(const std::string& input, const DesignDocument& doc)
{
    if (!doc.session().isMaze())
        return false;
    reportError(input, "A maze has no track pieces");
    return true;
}

// Words the z of a PlanTile, which counts 16 to a land step, for the text form; the JSON form
// divides by 16.0 itself.
std::string heightText(int units)
{
    const std::string steps = landStepsText(units);
    return steps;
}

// Writes a single "state" member, so the caller must have an object open in json and must still
// close it.
void writeState(JsonWriter& json, const TrackState& state)
{
    json.key("state").beginObject();
    json.key("closed").value(state.closed);
    json.key("shuttle").value(state.shuttle);
    json.key("missing");
    if (state.complete())
        json.null();
    else
        json.value(state.missing);
    json.key("overlaps").beginArray();
    // Overlaps hold indexes from 0; adding 1 makes them match the "position" of the pieces list,
    // so the pair 0 and 4 is written as 1 and 5.
    for (const TrackOverlap& overlap : state.overlaps) {
        json.beginArray();
        json.value(overlap.first + 1);
        json.value(overlap.second + 1);
        json.endArray();
    }
    json.endArray();
    json.key("moreOverlaps").value(state.moreOverlaps);
    json.key("pieces").value(state.pieces);
    json.key("spaceLeft").value(state.spaceLeft());
    json.key("station").value(state.station);
    json.endObject();
}

// ---- pieces

struct PiecesOptions {
    std::vector<std::string> inputs;
    bool json = false;
};

// Lists one design. Three sources are read by the same index i: the track, the walk that lays
// pieces on tiles, and the state that says what joins. first is shared between the calls of one
// run and is cleared only by a design that gets as far as printing text, so a refused file leaves
// no stray blank line before the next.
int piecesOne(const std::string& input, const PiecesOptions& o, bool several, bool& first)
{
    std::optional<DesignDocument> doc = openTrackDocument(input);
    if (!doc || refusedMaze(input, *doc))
        return Problem;
    const std::vector<TrackElement> track = doc->session().track();
    const TrackWalk walk = walkTrack(track);
    const TrackState state = doc->trackState();
    if (o.json) {
        // With several designs each object goes on one line, so that the output can be read line
        // by line; a lone design is indented by 2.
        JsonWriter json(several ? -1 : 2);
        json.beginObject();
        json.key("path").value(shownPath(input));
        json.key("pieces").beginArray();
        for (std::size_t i = 0; i < track.size(); ++i) {
            const TrackElement e = track[i];
            json.beginObject();
            json.key("position").value(i + 1);
            json.key("name").value(pieceIdentifier(e.code));
            json.key("code").value(e.code);
            // The walk may hold fewer pieces than the track; those beyond its end keep their place
            // in the list, with null for heading, tile and height.
            const bool laid = i < walk.pieces.size();
            json.key("heading");
            laid ? json.value(walk.pieces[i].heading) : json.null();
            json.key("tile");
            // A piece laid without tiles has no first tile to index, so it gives its heading but
            // null for tile and height. Both branches write both keys, which keeps the same set of
            // keys in every piece's object.
            if (laid && walk.pieces[i].tileCount > 0) {
                const PlanTile& t = walk.tilesOf(walk.pieces[i])[0];
                json.beginObject().key("x").value(t.x).key("y").value(t.y).endObject();
                // Dividing by 16.0 keeps the fraction: z 24 is written as 1.5, and a z below the
                // start comes out negative.
                json.key("heightLandSteps").value(t.z / 16.0);
            } else {
                json.null();
                json.key("heightLandSteps").null();
            }
            json.key("chain").value((e.flags & ChainLiftBit) != 0);
            json.key("inverted").value((e.flags & InvertedBit) != 0);
            // Shifted down after masking, so the scheme is a number counted from 0 and not its
            // bits in place; "bits" on the next line is masked but not shifted.
            json.key("scheme").value((e.flags & ColourSchemeBits) >> ColourSchemeShift);
            json.key("bits").value(e.flags & PieceDataBits);
            json.key("joinsNext").value(bool(state.joinsNext[i]));
            json.endObject();
        }
        json.endArray();
        writeState(json, state);
        json.endObject();
        std::cout << json.take() << '\n';
        return Success;
    }
    if (several)
        std::cout << (first ? "" : "\n") << shownPath(input) << ":\n";
    first = false;
    for (std::size_t i = 0; i < track.size(); ++i) {
        std::string line = std::to_string(i + 1) + "  " + trackTextLine(track[i]) + "  code " + std::to_string(track[i].code);
        if (i < walk.pieces.size() && walk.pieces[i].tileCount > 0) {
            const PlanTile& t = walk.tilesOf(walk.pieces[i])[0];
            line += "  heading " + std::to_string(walk.pieces[i].heading) + "  tile " + std::to_string(t.x) + ","
                  + std::to_string(t.y) + "  height " + heightText(t.z);
        }
        line += state.joinsNext[i] ? "  joins the next" : "  does not join the next";
        std::cout << line << '\n';
    }
    for (const std::string& line : trackStateLines(state))
        std::cout << line << '\n';
    return Success;
}

// The options live in a shared_ptr because CLI11 fills them through references while it parses,
// after this function has returned; the copies of o held by the callbacks keep them alive until
// the run. The other commands here are built the same way.
void addPiecesCommand(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto o = std::make_shared<PiecesOptions>();
    CLI::App* c = app.add_subcommand(
        "pieces", "List each design's track piece by piece: its position (from 1), its name and marks as the\n"
                  "track's text gives them, its code, the heading it starts on (0-3 square, 4-7 diagonal),\n"
                  "the tile it starts on and its height in land steps from the start, and whether the next\n"
                  "piece joins it; then the track's state (circuit or what it lacks, overlaps, pieces and\n"
                  "the room left, station). Mazes are refused (exit status 1).");
    c->add_option("IN.TD4", o->inputs, "Track designs to read, or folders of them")->required();
    c->add_flag("--json", o->json, "Print each design as JSON (one object a line for several)");
    addQuietOption(*c, run);
    // Parsing only stores the work in selected; the command runs when the caller calls it.
    // selected is held by reference, so it must outlive the parse.
    c->callback([&selected, o] {
        selected = [o] {
            const PathList inputs = expandInputs(o->inputs);
            bool first = true;
            // The count is taken after folders are expanded: one folder holding two designs gets
            // headings, or one JSON object a line, just as two files would.
            return forEachFile(inputs, [&](const std::string& input) {
                return piecesOne(input, *o, inputs.size() > 1, first);
            });
        };
    });
}

// ---- track

struct TrackOptions {
    std::string input;
    std::string apply;
    OutputChoice out;
};

// Either prints the track or writes a changed copy of the design. The change is made to doc in
// memory, and the targets are worked out and the text applied before writeOutput, so a refused
// text returns Problem with no file written.
int runTrack(const TrackOptions& o)
{
    std::optional<DesignDocument> doc = openTrackDocument(o.input);
    if (!doc || refusedMaze(o.input, *doc))
        return Problem;
    if (o.apply.empty()) {
        if (!o.out.output.empty() || !o.out.folder.empty())
            throw CliError("track", "-o and -d go with --apply");
        std::cout << writeTrackText(doc->session().track());
        return Success;
    }
    const PathList inputs = expandInputs({o.input});
    const OutputTargets targets(o.out, inputs);
    if (!applyTrackFile(*doc, o.input, o.apply))
        return Problem;
    // The name comes from the session and not from o.input, since a .TP4 given as input stands for
    // the design beside it, and the output is a design.
    const std::string output = targets.path(o.input, fileNamePart(doc->session().fileName()));
    writeOutput(output, doc->session().designFile(), targets.force());
    reportWritten(o.input, output);
    reportEditedTrack(output, *doc);
    return Success;
}

void addTrackCommand(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto o = std::make_shared<TrackOptions>();
    CLI::App* c = app.add_subcommand(
        "track", "Print the design's track as text: a line \"ridewright-track 1\", then one piece a line by\n"
                 "its name with its marks (chain, inverted, scheme N, bits N); '#' starts a comment.\n"
                 "With --apply, write the design with the track of TRACK.txt instead, everything else\n"
                 "kept. A line that is not a piece or does not join the one before it is refused (exit\n"
                 "status 1), naming the line, and so is a piece the ride type may not have; nothing is\n"
                 "written then. Said on stderr: that the statistics were recorded before the track\n"
                 "changed, and what the circuit lacks.");
    c->add_option("IN.TD4", o->input, "Track design to read (a .TP4 stands for the design beside it)")->required();
    c->add_option("--apply", o->apply, "Track's text to put in the design");
    addOutputOptions(*c, o->out, "Track design file to write", "Folder to write the design into",
                     "Replace an output file that exists");
    addQuietOption(*c, run);
    c->callback([&selected, o] { selected = [o] { return runTrack(*o); }; });
}

// ---- new

struct NewOptions {
    std::string rideType;
    std::optional<std::string> vehicle, mode;
    std::string track;
    OutputChoice out;
};

// Each step works on what the one before left: the ride type first, then vehicle and mode if
// given, then the track. The first refusal returns Problem, and as writing comes after the last
// step, a refusal leaves no file.
int runNew(const NewOptions& o)
{
    // required() sees to it that -o is given, not that its value has any text, so an empty name is
    // caught here.
    if (o.out.output.empty())
        throw CliError("new", "give -o OUT.TD4");
    DesignDocument doc;
    const std::string name = o.out.output;
    if (!reportRefusal(name, doc.newDesign(o.rideType, 1)))
        return Problem;
    if (o.vehicle && !reportRefusal(name, doc.chooseNamed(ChoiceList::Vehicles, *o.vehicle)))
        return Problem;
    if (o.mode && !reportRefusal(name, doc.chooseNamed(ChoiceList::Modes, *o.mode)))
        return Problem;
    if (!applyTrackFile(doc, name, o.track))
        return Problem;
    writeOutput(name, doc.session().designFile(), o.out.force);
    reportWritten(o.track, name);
    reportEditedTrack(name, doc);
    return Success;
}

void addNewCommand(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto o = std::make_shared<NewOptions>();
    CLI::App* c = app.add_subcommand(
        "new", "Make a design from nothing: the ride type given, the vehicle and operating mode its\n"
               "rules give first (or those given, as the set command chooses them), and the track of\n"
               "TRACK.txt (see the track command), in the expansion layout. The design has no\n"
               "statistics: the game measures them when the ride is tested. A ride type whose track\n"
               "cannot be built (a hedge maze, a flat ride), a track that does not read or join, or a\n"
               "piece the ride type may not have is refused (exit status 1), and nothing is written.");
    c->add_option("TRACK.txt", o->track, "Track's text")->required();
    c->add_option("--ride-type", o->rideType, "Ride type, by NAME or CODE")->required();
    c->add_option("--vehicle", o->vehicle, "Vehicle, by NAME or CODE");
    c->add_option("--mode", o->mode, "Operating mode, by NAME or CODE");
    // new writes one named file and takes no folder, so it adds -o and -f itself instead of
    // calling addOutputOptions, and runNew reads force straight from the options.
    c->add_option("-o,--output", o->out.output, "Track design file to write")->required();
    c->add_flag("-f,--force", o->out.force, "Replace an output file that exists");
    addQuietOption(*c, run);
    c->callback([&selected, o] { selected = [o] { return runNew(*o); }; });
}

// ---- next

struct NextOptions {
    std::string input;
    // Unset means the last place allowed, which runNext knows only once the track is read; 0
    // counts as a given value and is refused.
    std::optional<std::size_t> at;
    bool replace = false;
    bool json = false;
};

int runNext(const NextOptions& o)
{
    std::optional<DesignDocument> doc = openTrackDocument(o.input);
    if (!doc || refusedMaze(o.input, *doc))
        return Problem;
    const std::vector<TrackElement> track = doc->session().track();
    const PlaceKind kind = o.replace ? PlaceKind::Replace : PlaceKind::Insert;
    // Inserting has one place more than there are pieces, the one after the last: with 12 pieces
    // --at runs from 1 to 13, or to 12 with --replace. An empty track has nothing to replace: last
    // is 0 and the check below throws.
    const std::size_t last = o.replace ? track.size() : track.size() + 1;
    const std::size_t at = o.at.value_or(last);
    if (at < 1 || at > last)
        throw CliError(o.input, "--at " + std::to_string(at) + ": the track has " + std::to_string(track.size())
                                    + " pieces; give 1 to " + std::to_string(last));
    // Places are counted from 0 here; the check above has ruled out 0, so at - 1 cannot wrap
    // round.
    const PlaceOffers offers = doc->offersAt(at - 1, kind);
    if (o.json) {
        JsonWriter json(2);
        json.beginObject();
        json.key("path").value(shownPath(o.input));
        json.key("at").value(at);
        json.key("replace").value(o.replace);
        json.key("offered").beginArray();
        for (const TrackElement e : offers.offered) {
            json.beginObject();
            json.key("name").value(pieceIdentifier(e.code));
            json.key("code").value(e.code);
            json.key("inverted").value((e.flags & InvertedBit) != 0);
            json.endObject();
        }
        json.endArray();
        json.key("refused").beginArray();
        for (const PieceRefusal& r : offers.refused) {
            json.beginObject();
            json.key("name").value(pieceIdentifier(r.code));
            json.key("code").value(r.code);
            json.key("reason").value(r.reason);
            json.endObject();
        }
        json.endArray();
        json.endObject();
        std::cout << json.take() << '\n';
        return Success;
    }
    // at is past the end only when inserting, and the piece before it is then at - 2: with 12
    // pieces and at 13 that is index 11, the twelfth. With an empty track at is 1 and at - 2 would
    // wrap round, so empty() is tested first.
    const std::string place = o.replace ? "in place of " + pieceWords(at - 1, track[at - 1].code)
                            : at > track.size() ? (track.empty() ? std::string("as the first piece")
                                                                 : "after " + pieceWords(at - 2, track[at - 2].code))
                                                : "before " + pieceWords(at - 1, track[at - 1].code);
    std::cout << "May go " << place << ":\n";
    for (const TrackElement e : offers.offered)
        std::cout << "  " << trackTextLine(e) << '\n';
    if (offers.offered.empty())
        std::cout << "  nothing\n";
    std::cout << "Not offered:\n";
    for (const PieceRefusal& r : offers.refused)
        std::cout << "  " << pieceIdentifier(r.code) << ": " << r.reason << '\n';
    return Success;
}

void addNextCommand(CLI::App& app, Runner& selected)
{
    auto o = std::make_shared<NextOptions>();
    CLI::App* c = app.add_subcommand(
        "next", "List the pieces that may go at a place on the track, in the order the game's construction\n"
                "offers them (straight track, turns, slopes, banks, then special pieces): those that join\n"
                "the pieces on both sides, that the ride type takes (a design the game saved also takes\n"
                "every piece it holds) and that keep the track within the ride type's height range; then\n"
                "every other piece with the first reason it is not offered. An inverted piece is marked\n"
                "as the track's text marks it.");
    c->add_option("IN.TD4", o->input, "Track design to read (a .TP4 stands for the design beside it)")->required();
    c->add_option("--at", o->at, "The place: before piece N, counted from 1 (default: after the last piece)");
    c->add_flag("--replace", o->replace, "What may go in place of piece N (default: the last piece)");
    c->add_flag("--json", o->json, "Print the offers and refusals as JSON");
    c->callback([&selected, o] { selected = [o] { return runNext(*o); }; });
}

} // namespace

// selected is shared by the four commands: the callback of the subcommand that was parsed sets it,
// and the caller then runs it.
void addTrackCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    addPiecesCommand(app, selected, run);
    addTrackCommand(app, selected, run);
    addNewCommand(app, selected, run);
    addNextCommand(app, selected);
}

} // namespace rw::cli
