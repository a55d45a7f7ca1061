// make-preview: a .TP4 preview for each design, drawn from its track.

#include <memory>

#include <CLI/CLI.hpp>

#include "cli/ordered_work.h"
#include "cli/worker_opening.h"
#include "cli/render_commands.h"
#include "platform/companion_preview.h"
#include "platform/path_names.h"
#include "session/design_session.h"

namespace rw::cli {

namespace {

struct MakePreviewOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    int view = 0;
    bool missing = false; // only the designs with no preview where it would go
};

// Where a design's preview goes: beside the design, or in -d's folder; and
// the preview already there in any letter case, which is the one the game
// and the window would show, so that is the one replaced (only when asked).
struct PreviewTarget {
    std::string output;
    bool exists = false;
};

PreviewTarget previewTarget(const OutputTargets& targets, const std::string& input, const std::string& design)
{
    const std::string target = targets.besideInput() ? design : targets.path(input, fileNamePart(design));
    const std::string existing = findCompanionPreview(target);
    return {existing.empty() ? companionPreviewName(target) : existing, !existing.empty()};
}

int runMakePreview(const MakePreviewOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    const OutputTargets targets(o.out, inputs, true);
    // Drawn on every core; where each goes is decided at its turn, in input
    // order, since an earlier design of the run may have written it.
    struct Drawn {
        WorkerOpening opened;
        std::string design; // the design's name as the session has it
        bool hadPreview = false; // with --missing: left alone, not drawn
        CommandResult drawn;
        std::vector<std::uint8_t> preview;
        std::size_t heldBytes() const { return preview.capacity(); }
    };
    return forEachFileInOrder<Drawn>(
        inputs,
        [&](const std::string& path) {
            Drawn d;
            d.opened = WorkerOpening::open(path, false, [&](DesignSession& session) {
                d.design = session.fileName();
                // A second run over a collection skips the drawing of every
                // design the first one gave a preview.
                if (o.missing && previewTarget(targets, path, d.design).exists) {
                    d.hadPreview = true;
                    return;
                }
                // The session's own step, so the file is the one the
                // window's Save would write for the same design and view.
                d.drawn = session.drawPreviewFromTrack(o.view);
                if (d.drawn.done) {
                    const auto image = session.previewFileImage();
                    d.preview.assign(image.begin(), image.end());
                }
            });
            return d;
        },
        [&](const std::string& path, Drawn& d) {
            if (d.hadPreview) {
                // Still refused when an earlier input of this run wrote it:
                // two designs of one name meeting in -d's folder is a clash,
                // not a preview the design already had.
                checkCanWrite(previewTarget(targets, path, d.design).output, true);
                return int(Success);
            }
            if (!d.opened.reportOpened(path))
                return int(Problem);
            const std::string output = previewTarget(targets, path, d.design).output;
            checkCanWrite(output, targets.force());
            d.opened.rethrowDrawingFailure();
            if (!d.drawn.done) {
                reportError(path, d.drawn.message);
                return int(Problem);
            }
            writeOutput(output, d.preview, targets.force(), Durability::Unflushed);
            reportWritten(path, output);
            return int(Success);
        },
        PictureSlots * workerCount());
}

} // namespace

void addMakePreviewCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<MakePreviewOptions>();
    CLI::App* m = app.add_subcommand(
        "make-preview", "Give each design a .TP4 preview drawn from its track, as the render command\n"
                        "draws it at 254 x 200: NAME.TP4 beside NAME.TD4, or in DIR with -d.\n"
                        "A preview that exists (in any letter case) is replaced only with --force, or with\n"
                        "--missing left as it is, so that a second run over a folder writes nothing.");
    m->add_option("IN", options->inputs, "Track designs (.TD4) or folders of them")->required();
    m->add_option("-d,--directory", options->out.folder, std::string("Folder to write NAME.TP4 into") + KeptFoldersHelp);
    CLI::Option* force = m->add_flag("-f,--force", options->out.force, "Replace .TP4 files that exist");
    m->add_flag("--missing", options->missing,
                "Only the designs without a .TP4 (beside them, or in DIR with -d); the others are\n"
                "left alone and say nothing")
        ->excludes(force);
    m->add_option("--view", options->view, "Which of the four views, a quarter turn apart (default 0)")
        ->check(CLI::Range(0, 3));
    addQuietOption(*m, run);
    addJobsOption(*m, run);
    m->callback([&selected, options] { selected = [options] { return runMakePreview(*options); }; });
}

} // namespace rw::cli
