// render: each design's track drawn as the game would show it, from one of
// its four views, as a palette PNG.

#include "cli/render_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <regex>

#include <CLI/CLI.hpp>

#include "cli/ordered_work.h"
#include "cli/worker_opening.h"
#include "plan/track_render.h"
#include "platform/path_names.h"
#include "preview/png_file.h"
#include "rules/game_codes.h"
#include "session/design_session.h"
#include "track/track_walk.h"

namespace rw::cli {

namespace {

struct RenderOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    std::string size = "254x200"; // the preview's size
    int view = 0;
};

constexpr int SmallestSide = 16;
constexpr int LargestSide = 4096;

// WxH, each side from SmallestSide to LargestSide pixels.
std::string checkSize(const std::string& text)
{
    static const std::regex form("([0-9]{1,5})x([0-9]{1,5})");
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return "a size is WIDTHxHEIGHT, for example 254x200";
    for (int i : {1, 2}) {
        const int side = std::stoi(m[i].str());
        if (side < SmallestSide || side > LargestSide)
            return "each side is from " + std::to_string(SmallestSide) + " to " + std::to_string(LargestSide)
                 + " pixels";
    }
    return {};
}

int runRender(const RenderOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    const OutputTargets targets(o.out, inputs);
    const std::size_t x = o.size.find('x');
    const int width = std::stoi(o.size.substr(0, x));
    const int height = std::stoi(o.size.substr(x + 1));

    // Drawn on every core, written and reported in input order.
    struct Drawn {
        std::string output;
        WorkerOpening opened;
        std::vector<std::uint8_t> png;
        // The picture shows what could be walked; the walk's word on why
        // that is not all, when it is not.
        std::optional<std::string> openEnded;
    };
    return forEachFileInOrder<Drawn>(
        inputs,
        [&](const std::string& path) {
            Drawn d;
            d.output = targets.path(path, withoutExtension(fileNamePart(path)) + ".png");
            d.opened = WorkerOpening::open(path, false, [&](const DesignSession& session) {
                const DesignView design(session.design());
                d.png = encodePalettePng(renderTrack(design, width, height, o.view));
                const TrackWalk walk = walkTrack(design);
                // A shuttle's track is drawn whole though it ends away from
                // its start: nothing to say.
                const bool runsBack = modeRunsTrainBack(design.operatingMode());
                if (!walk.closed && !session.isMaze() && !isShuttleTrack(walk, runsBack))
                    d.openEnded = circuitSummary(walk, runsBack);
            });
            return d;
        },
        [&](const std::string& path, Drawn& d) {
            if (!d.opened.writeDrawn(path, d.output, d.png, targets.force()))
                return int(Problem);
            if (d.openEnded) {
                std::cout << path << ": " << *d.openEnded << '\n';
                return int(Problem);
            }
            return int(Success);
        },
        PictureSlots * workerCount());
}

} // namespace

void addRenderCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<RenderOptions>();
    CLI::App* r = app.add_subcommand(
        "render", "Draw each design's track as the game shows it, in its isometric view, as a PNG\n"
                  "in the game's palette: the rails and spine in the track's own colours at their\n"
                  "true heights, supports down to the ground, stations on platforms.\n"
                  "A track that does not return to its start is drawn as far as it goes, with a\n"
                  "line saying why (exit status 1), unless it is a shuttle track for the design's\n"
                  "operating mode (see plan).");
    r->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    addOutputOptions(*r, options->out, "PNG file to write (a single design only)",
                     "Folder to write NAME.png into for each design NAME.TD4", "Replace PNG files that exist");
    r->add_option("--size", options->size, "Picture size WIDTHxHEIGHT (default 254x200, a preview's size)")
        ->check(CLI::Validator(checkSize, "WxH"));
    r->add_option("--view", options->view, "Which of the four views, a quarter turn apart (default 0)")
        ->check(CLI::Range(0, 3));
    r->callback([&selected, options] { selected = [options] { return runRender(*options); }; });
}

} // namespace rw::cli
