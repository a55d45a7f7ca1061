// plan: a top-down picture of each design's track, and whether the track
// comes back to its start.

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/design_record.h"
#include "cli/json_writer.h"
#include "preview/png_file.h"
#include "plan/plan_picture.h"
#include "plan/track_walk.h"
#include "platform/path_names.h"
#include "session/design_session.h"

namespace rw::cli {

namespace {

constexpr int DefaultWidth = 254;
constexpr int DefaultHeight = 200;

struct PlanOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    int size = 0; // 0: the default width x height
    bool json = false;
};

// "IN -> OUT" as every writing command says it, then what the walk found.
std::string summary(const std::string& path, const std::string& output, const TrackWalk& walk)
{
    return path + " -> " + output + ": " + circuitSummary(walk);
}

// The design's record, as info and scan give it, with the picture written
// and the summary line's words.
std::string describe(const std::string& path, const std::string& output, DesignView stored, const TrackWalk& walk)
{
    JsonWriter json;
    json.beginObject();
    json.key("path").value(path);
    json.key("output").value(output);
    const DesignRecord record = readDesignRecord(stored, walk);
    writeDesignRecord(json, &record);
    json.key("summary").value(circuitSummary(walk));
    json.endObject();
    return json.take();
}

int runPlan(const PlanOptions& o)
{
    const std::vector<std::string> inputs = expandInputs(o.inputs);
    checkOutputChoice(o.out, inputs.size());
    const int width = o.size ? o.size : DefaultWidth;
    const int height = o.size ? o.size : DefaultHeight;

    return forEachFile(inputs, [&](const std::string& path) {
        const std::string output = outputPath(o.out, withoutExtension(fileNamePart(path)) + ".png");
        checkCanWrite(output, o.out.force);
        DesignSession session;
        const OpenResult opened = session.openFile(path);
        if (!reportOpening(path, opened))
            return int(Problem);
        const TrackWalk walk = walkTrack(session.design());
        const RgbPicture picture = drawPlan(walk, width, height);
        writeOutput(output, encodeRgbPng(picture.width, picture.height, picture.rgb), o.out.force,
                    Durability::Unflushed);
        if (o.json)
            std::cout << describe(path, output, DesignView(opened.storedDesign), walk) << '\n';
        else
            std::cout << summary(path, output, walk) << '\n';
        return int(walk.closed ? Success : Problem);
    });
}

} // namespace

void addPlanCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<PlanOptions>();
    CLI::App* p = app.add_subcommand(
        "plan", "Lay each design's track out on the map and draw it from above as a PNG: tiles\n"
                "coloured by height (dark low, yellow high), stations outlined in orange, the start\n"
                "marked by a red arrow, and a colour bar of the height range.\n"
                "Prints one line per design, IN -> OUT and then its size in tiles and its lowest and\n"
                "highest point in land steps from the start (\"level\" when flat), or why the track\n"
                "does not return to its start (exit status 1; the picture is still written).");
    p->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    addOutputOptions(*p, options->out, "PNG file to write (a single design only)",
                     "Folder to write NAME.png into for each design NAME.TD4", "Replace PNG files that exist");
    p->add_option("--size", options->size, "Draw N x N pixels instead of 254 x 200")->check(CLI::Range(16, 4096));
    p->add_flag("--json", options->json,
                "Print one JSON object a line: path, output (the picture written), the design's record\n"
                "as info and scan give it (closed, circuitProblem, tiles, minHeightLandSteps, ...) and\n"
                "summary, the words of the line printed without --json");
    addQuietOption(*p);
    p->callback([&selected, options] { selected = [options] { return runPlan(*options); }; });
}

} // namespace rw::cli
