// plan: a top-down picture of each design's track, and whether the track
// comes back to its start.

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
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
    std::string output;
    std::string folder;
    int size = 0; // 0: the default width x height
    bool json = false;
    bool force = false;
};

std::string summary(const std::string& path, const TrackWalk& walk)
{
    return path + ": " + circuitSummary(walk);
}

nlohmann::ordered_json describe(const std::string& path, const TrackWalk& walk)
{
    nlohmann::ordered_json object;
    object["path"] = path;
    object["closed"] = walk.closed;
    object["tiles"] = {walk.width(), walk.length()};
    object["minHeight"] = walk.minHeight;
    object["maxHeight"] = walk.maxHeight;
    object["elements"] = walk.pieceCount();
    object["problem"] = walk.closed ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(walk.problem);
    return object;
}

std::string outputFor(const PlanOptions& o, const std::string& input)
{
    if (!o.output.empty())
        return o.output;
    return o.folder + "/" + withoutExtension(fileNamePart(input)) + ".png";
}

int runPlan(const PlanOptions& o)
{
    if (o.output.empty() == o.folder.empty())
        throw CliError("plan", "give either -o OUT.png or -d DIR");
    const std::vector<std::string> inputs = expandInputs(o.inputs);
    if (!o.output.empty() && inputs.size() != 1)
        throw CliError(o.output, "-o takes a single design; use -d DIR for several");
    const int width = o.size ? o.size : DefaultWidth;
    const int height = o.size ? o.size : DefaultHeight;

    return forEachFile(inputs, [&](const std::string& path) {
        const std::string output = outputFor(o, path);
        checkCanWrite(output, o.force);
        DesignSession session;
        if (!reportOpening(path, session.openFile(path)))
            return int(Problem);
        const TrackWalk walk = walkTrack(session.design());
        const RgbPicture picture = drawPlan(walk, width, height);
        writeOutput(output, encodeRgbPng(picture.width, picture.height, picture.rgb), o.force);
        if (o.json)
            std::cout << describe(path, walk).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                      << '\n';
        else
            std::cout << summary(path, walk) << '\n';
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
                "Prints one line per design: its size in tiles and its lowest and highest point\n"
                "(16 to a land step, 0 at the start), or why the track does not return to its\n"
                "start (exit status 1; the picture is still written).");
    p->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    CLI::Option* out = p->add_option("-o,--output", options->output, "PNG file to write (a single design only)");
    CLI::Option* dir =
        p->add_option("-d,--directory", options->folder, "Folder to write NAME.png into for each design NAME.TD4")
            ->check(CLI::ExistingDirectory);
    out->excludes(dir);
    p->add_option("--size", options->size, "Draw N x N pixels instead of 254 x 200")->check(CLI::Range(16, 4096));
    p->add_flag("--json", options->json,
                "Print one JSON object a line: path, closed, tiles [W, L], minHeight, maxHeight,\n"
                "elements and problem (null when closed)");
    p->add_flag("-f,--force", options->force, "Replace PNG files that exist");
    p->callback([&selected, options] { selected = [options] { return runPlan(*options); }; });
}

} // namespace rw::cli
