// plan: a top-down picture of each design's track, and whether the track
// comes back to its start.

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "cli/ordered_work.h"
#include "cli/picture_size.h"
#include "cli/record_json.h"
#include "cli/worker_opening.h"
#include "preview/png_file.h"
#include "plan/plan_picture.h"
#include "platform/path_names.h"
#include "rules/game_codes.h"
#include "session/design_record.h"
#include "session/design_session.h"
#include "track/track_walk.h"

namespace rw::cli {

namespace {

constexpr PictureSize PreviewSize = {254, 200};

struct PlanOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    std::string size;
    bool json = false;
};

// What drawing one design gave, kept until its turn to be written.
struct Drawn {
    std::string output;
    WorkerOpening opened;
    TrackWalk walk;
    // The design's mode takes its train out and back: a track that ends
    // away from its start is whole.
    bool trainRunsBack = false;
    std::vector<std::uint8_t> png;

    bool whole() const { return walk.closed || isShuttleTrack(walk, trainRunsBack); }
    // What waits for its turn: the picture, and the walk for the summary.
    std::size_t heldBytes() const
    {
        return png.capacity() + walk.pieces.capacity() * sizeof(WalkedPiece)
             + walk.tiles.capacity() * sizeof(PlanTile) + opened.opening.storedDesign.capacity();
    }
};

// "IN -> OUT" as every writing command says it, then what the walk found.
std::string summary(const std::string& path, const Drawn& d)
{
    return shownPath(path) + " -> " + shownPath(d.output) + ": " + circuitSummary(d.walk, d.trainRunsBack);
}

// The design's record, as info and scan give it, with the picture written
// and the summary line's words.
std::string describe(const std::string& path, const Drawn& d)
{
    JsonWriter json;
    json.beginObject();
    json.key("path").value(shownPath(path));
    json.key("output").value(shownPath(d.output));
    const DesignRecord record = readDesignRecord(DesignView(d.opened.opening.storedDesign), d.walk);
    writeDesignRecord(json, &record);
    json.key("summary").value(circuitSummary(d.walk, d.trainRunsBack));
    json.endObject();
    return json.take();
}

int runPlan(const PlanOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    const OutputTargets targets(o.out, inputs);
    const PictureSize size = pictureSize(o.size, PreviewSize);

    return forEachFileInOrder<Drawn>(
        inputs,
        [&](const std::string& path) {
            Drawn d;
            d.output = targets.path(path, withoutExtension(fileNamePart(path)) + ".png");
            // Only the JSON record reports the design as stored.
            d.opened = WorkerOpening::open(path, o.json, [&](const DesignSession& session) {
                d.walk = walkTrack(session.design());
                d.trainRunsBack = modeRunsTrainBack(session.design().operatingMode());
                const RgbPicture picture = drawPlan(d.walk, size.width, size.height);
                d.png = encodeRgbPng(picture.width, picture.height, picture.rgb);
            });
            return d;
        },
        [&](const std::string& path, Drawn& d) {
            if (!d.opened.writeDrawn(path, d.output, d.png, targets.force()))
                return int(Problem);
            if (o.json)
                std::cout << describe(path, d) << '\n';
            else
                std::cout << summary(path, d) << '\n';
            return int(d.whole() ? Success : Problem);
        },
        PictureSlots * workerCount());
}

} // namespace

void addPlanCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<PlanOptions>();
    CLI::App* p = app.add_subcommand(
        "plan", "Lay each design's track out on the map and draw it from above as a PNG: tiles\n"
                "coloured by height (dark low, yellow high), stations outlined in orange, the start\n"
                "marked by a red arrow, and a colour bar of the height range.\n"
                "Prints one line per design, IN -> OUT and then its size in tiles and its lowest and\n"
                "highest point in land steps from the start (\"level\" when flat), or why the track\n"
                "does not return to its start (exit status 1; the picture is still written).\n"
                "A track that ends away from its start is a \"shuttle track\", and no problem, where\n"
                "the design's operating mode runs the train back along it (launched shuttles,\n"
                "Shuttle Mode, station to station, the tower rides).");
    p->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    addOutputOptions(*p, options->out, "PNG file to write (a single design only)",
                     "Folder to write NAME.png into for each design NAME.TD4", "Replace PNG files that exist");
    addPictureSizeOption(*p, options->size, PreviewSize);
    p->add_flag("--json", options->json,
                "Print one JSON object a line: path, output (the picture written), the design's record\n"
                "as info and scan give it (closed, circuitProblem, tiles, minHeightLandSteps, ...) and\n"
                "summary, the words of the line printed without --json");
    addQuietOption(*p, run);
    addJobsOption(*p, run);
    p->callback([&selected, options] { selected = [options] { return runPlan(*options); }; });
}

} // namespace rw::cli
