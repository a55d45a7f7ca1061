// render: each design's track drawn as the game would show it, from one of
// its four views, as a palette PNG.

#include "cli/render_commands.h"

#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/ordered_work.h"
#include "cli/picture_size.h"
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
    std::string size;
    int view = 0;
};

constexpr PictureSize PreviewSize = {254, 200};

int runRender(const RenderOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    const OutputTargets targets(o.out, inputs);
    const PictureSize size = pictureSize(o.size, PreviewSize);

    // Drawn on every core, written and reported in input order.
    struct Drawn {
        std::string output;
        WorkerOpening opened;
        std::vector<std::uint8_t> png;
        // The picture shows what could be walked; the walk's word on why
        // that is not all, when it is not.
        std::optional<std::string> openEnded;
        std::size_t heldBytes() const { return png.capacity(); }
    };
    return forEachFileInOrder<Drawn>(
        inputs,
        [&](const std::string& path) {
            Drawn d;
            d.output = targets.path(path, withoutExtension(fileNamePart(path)) + ".png");
            d.opened = WorkerOpening::open(path, false, [&](const DesignSession& session) {
                const DesignView design(session.design());
                // Handed to the encoder as it is drawn: a picture of the
                // largest size is never held whole.
                PngRowWriter png(size.width, size.height, PngKind::Palette);
                renderTrackRows(design, size.width, size.height, o.view,
                                [&](int, const std::uint8_t* row) { png.writeRow(row); });
                d.png = png.finish();
                d.openEnded = openEndedTrack(session);
            });
            return d;
        },
        [&](const std::string& path, Drawn& d) {
            if (!d.opened.writeDrawn(path, d.output, d.png, targets.force()))
                return int(Problem);
            return reportDrawing(path, d.output, d.openEnded);
        },
        PictureSlots * workerCount());
}

} // namespace

std::optional<std::string> openEndedTrack(const DesignSession& session)
{
    const DesignView design(session.design());
    if (session.isMaze())
        return std::nullopt;
    const TrackWalk walk = walkTrack(design);
    // A shuttle's track is drawn whole though it ends away from its start:
    // nothing to say.
    const bool runsBack = modeRunsTrainBack(design.operatingMode());
    if (walk.closed || isShuttleTrack(walk, runsBack))
        return std::nullopt;
    return circuitSummary(walk, runsBack);
}

int reportDrawing(const std::string& input, const std::string& output, const std::optional<std::string>& openEnded)
{
    // As plan says it: what was written, and what the walk found when that
    // is not a whole circuit.
    if (openEnded) {
        std::cout << shownPath(input) << " -> " << shownPath(output) << ": " << *openEnded << '\n';
        return Problem;
    }
    reportWritten(input, output);
    return Success;
}

void addRenderCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<RenderOptions>();
    CLI::App* r = app.add_subcommand(
        "render", "Draw each design's track as the game shows it, in its isometric view, as a PNG\n"
                  "in the game's palette: solid, shaded track along the path the cars take, banked\n"
                  "and turned over as they are, in each piece's colour scheme, with supports down\n"
                  "to the ground or the track below, the chain lift, the station's platforms and\n"
                  "the design's train.\n"
                  "A track that does not return to its start is drawn as far as it goes, with a\n"
                  "line saying why (exit status 1), unless it is a shuttle track for the design's\n"
                  "operating mode (see plan).\n"
                  "Prints IN -> OUT for each picture written, with the reason after it for such a track.");
    r->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    addOutputOptions(*r, options->out, "PNG file to write (a single design only)",
                     "Folder to write NAME.png into for each design NAME.TD4", "Replace PNG files that exist");
    addPictureSizeOption(*r, options->size, PreviewSize);
    r->add_option("--view", options->view, "Which of the four views, a quarter turn apart (default 0)")
        ->check(CLI::Range(0, 3));
    addQuietOption(*r, run);
    addJobsOption(*r, run);
    r->callback([&selected, options] { selected = [options] { return runRender(*options); }; });
}

} // namespace rw::cli
