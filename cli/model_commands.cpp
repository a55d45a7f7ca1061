// model: each design's track, supports, station and train as a 3D model, a
// glTF binary file.

#include "cli/model_commands.h"

#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/ordered_work.h"
#include "cli/render_commands.h"
#include "cli/worker_opening.h"
#include "plan/track_model.h"
#include "platform/path_names.h"
#include "session/design_session.h"

namespace rw::cli {

namespace {

struct ModelOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
};

int runModel(const ModelOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    // Settled before any model is built: -o with several inputs is refused here, and -d's folder
    // is made here, so either fault is one error for the run.
    const OutputTargets targets(o.out, inputs);

    // Built on every core, written and reported in input order.
    struct Built {
        // Filled in on a worker and read at the design's turn. Its defaults matter: tooLarge and
        // glb are set only inside the opening callback, so a design that never got that far has
        // false and no bytes.
        std::string output;
        WorkerOpening opened;
        std::vector<std::uint8_t> glb;
        // The model holds what could be walked; the walk's word on why that
        // is not all, when it is not.
        std::optional<std::string> openEnded;
        bool tooLarge = false;
        // Capacity rather than size, as it is the memory taken that counts while a result waits
        // for its turn.
        std::size_t heldBytes() const { return glb.capacity(); }
    };
    return forEachFileInOrder<Built>(
        inputs,
        [&](const std::string& path) {
            Built b;
            // parks/loop.TD4 becomes loop.glb in -d's folder, or in a sub-folder of it where
            // inputs in different folders share the name; with -o this name is ignored. Nothing on
            // disk is looked at, so it can be worked out ahead of the design's turn.
            b.output = targets.path(path, withoutExtension(fileNamePart(path)) + ".glb");
            b.opened = WorkerOpening::open(path, false, [&](const DesignSession& session) {
                const DesignView design(session.design());
                // The model ends with this callback; only the bytes made from it wait for
                // delivery.
                const TrackModel model = trackModelOf(design);
                b.tooLarge = model.tooLarge;
                if (!b.tooLarge)
                    b.glb = glbOf(model);
                b.openEnded = openEndedTrack(session);
            });
            return b;
        },
        [&](const std::string& path, Built& b) {
            // Checked before writing, since glb was left empty for such a design and must not
            // reach writeDrawn.
            if (b.tooLarge) {
                if (!b.opened.reportOpened(path))
                    return int(Problem);
                // The message spells the number out, so a changed limit stops the build until the
                // words are changed too.
                static_assert(ModelTriangleLimit == 3'000'000, "the words below say the limit");
                std::cerr << "ridewright-cli: " << shownPath(path)
                          << ": the track is too long to model in 3 million triangles, even with coarser parts; "
                             "nothing written\n";
                return int(Problem);
            }
            if (!b.opened.writeDrawn(path, b.output, b.glb, targets.force()))
                return int(Problem);
            // The model is already written here, even when openEnded gives a reason; the reason
            // only goes along with the report.
            return reportDrawing(path, b.output, b.openEnded);
        },
        PictureSlots * workerCount());
}

} // namespace

void addModelCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    // Shared, because the parser fills these fields and the stored run reads them after this
    // function has returned.
    auto options = std::make_shared<ModelOptions>();
    CLI::App* m = app.add_subcommand(
        "model", "Write each design's track as a 3D model, a glTF binary file (.glb) that modelling\n"
                 "programs and 3D printing services open: the track as render draws it, its\n"
                 "supports, the station's platforms and the design's train, in the design's\n"
                 "colours (a material for each), in metres with a tile 3 m across, y up.\n"
                 "A track that does not return to its start is modelled as far as it goes, with\n"
                 "a line saying why (exit status 1), unless it is a shuttle track for the\n"
                 "design's operating mode (see plan). A long track's parts are made coarser to\n"
                 "stay within 3 million triangles; one too long even so is refused (exit status 1).\n"
                 "Prints IN -> OUT for each model written, with the reason after it for such a track.");
    m->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    addOutputOptions(*m, options->out, "glTF binary file to write (a single design only)",
                     "Folder to write NAME.glb into for each design NAME.TD4", "Replace .glb files that exist");
    addQuietOption(*m, run);
    addJobsOption(*m, run);
    // Parsing only picks the run; the work starts when selected is called, with the options
    // complete.
    m->callback([&selected, options] { selected = [options] { return runModel(*options); }; });
}

} // namespace rw::cli
