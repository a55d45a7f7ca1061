// preview: the .TP4 picture of a design as a PNG.

#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "preview/png_file.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "preview/track_preview.h"

namespace rw::cli {

namespace {

struct PreviewOptions {
    std::string input;
    std::string output;
    bool force = false;
};

int runPreview(const PreviewOptions& o)
{
    std::string previewPath = o.input;
    if (isDesignFileName(o.input)) {
        previewPath = findCompanionPreview(o.input);
        if (previewPath.empty())
            throw CliError(o.input, "No preview (.TP4) beside this design");
    }
    checkCanWrite(o.output, o.force);

    const TrackPreview preview = TrackPreview::fromFile(readFileCapped(previewPath, MaxInputFileSize));
    writeOutput(o.output, encodePalettePng(preview.picture()), o.force);
    return Success;
}

} // namespace

void addPreviewCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* p = app.add_subcommand(
        "preview", "Write a preview picture as a PNG in the game's colours.\n"
                   "IN is a .TP4 file, or a .TD4 design whose .TP4 preview beside it is used.");
    p->add_option("IN", options->input, "Preview (.TP4) or track design (.TD4)")->required();
    p->add_option("-o,--output", options->output, "PNG file to write")->required();
    p->add_flag("-f,--force", options->force, "Replace the PNG file if it exists");
    p->callback([&selected, options] { selected = [options] { return runPreview(*options); }; });
}

} // namespace rw::cli
