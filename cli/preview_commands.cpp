// preview: the .TP4 picture of a design as a PNG.

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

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
    std::vector<std::string> inputs;
    OutputChoice out;
};

int previewOne(const std::string& input, const OutputTargets& out)
{
    std::string previewPath = input;
    if (isDesignFileName(input)) {
        previewPath = companionPreviewToRead(input);
        if (previewPath.empty())
            throw CliError(input, "No preview (.TP4) beside this design");
    }
    const std::string output = out.path(input, withoutExtension(fileNamePart(input)) + ".png");
    checkCanWrite(output, out.force());

    const TrackPreview preview = TrackPreview::fromFile(readFileCapped(previewPath, MaxInputFileSize));
    writeOutput(output, encodePalettePng(preview.picture()), out.force(), Durability::Unflushed);
    reportWritten(previewPath, output);
    return Success;
}

int runPreview(const PreviewOptions& o)
{
    const PathList found = expandInputs(o.inputs, FolderFiles::DesignsAndPreviews);
    // A folder holds a design beside its preview, and both name the same
    // picture: the preview alone is drawn, rather than the design's turn
    // failing on a picture that already exists.
    // Looked up in a set: a folder of thousands of pairs must not cost a
    // pass over every input for each design.
    std::unordered_set<std::string> given;
    for (std::size_t i = 0; i < found.size(); ++i)
        given.insert(found[i]);
    PathList inputs;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string input = found[i];
        if (isDesignFileName(input)) {
            const std::string companion = findCompanionPreview(input);
            if (!companion.empty() && given.count(companion) != 0)
                continue;
        }
        inputs.add(input, found.walkedLength(i));
    }
    const OutputTargets targets(o.out, inputs);
    return forEachFile(inputs, [&](const std::string& input) { return previewOne(input, targets); });
}

} // namespace

void addPreviewCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* p = app.add_subcommand(
        "preview", "Write a preview picture as a PNG in the game's colours.\n"
                   "IN is a .TP4 file, a .TD4 design whose .TP4 preview beside it is used, or a folder\n"
                   "of them; with -d DIR each NAME.TP4 or NAME.TD4 gives DIR/NAME.png.");
    p->add_option("IN", options->inputs, "Previews (.TP4), track designs (.TD4) or folders of them")->required();
    addOutputOptions(*p, options->out, "PNG file to write (a single input)", "Folder to write NAME.png into",
                     "Replace PNG files that exist");
    p->callback([&selected, options] { selected = [options] { return runPreview(*options); }; });
}

} // namespace rw::cli
