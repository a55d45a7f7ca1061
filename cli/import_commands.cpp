// import-preview: PNG pictures made into .TP4 previews in the game's colours.

#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "preview/preview_import.h"

namespace rw::cli {

namespace {

// A PNG is compressed, so a picture worth shrinking is often larger than any
// design; this still refuses something that is plainly not a picture.
constexpr std::size_t MaxPictureFileSize = std::size_t(64) << 20;

struct ImportOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    bool fit = false; // the default; named so that --fit --fill is refused
    bool fill = false;
    bool dither = false;
};

int runImport(const ImportOptions& o)
{
    checkOutputChoice(o.out, o.inputs.size());
    PreviewImportOptions options;
    options.fitting = o.fill ? PreviewFitting::Fill : PreviewFitting::Fit;
    options.dither = o.dither;
    return forEachFile(o.inputs, [&](const std::string& path) {
        const std::string output = outputPath(o.out, withoutExtension(fileNamePart(path)) + ".TP4");
        checkCanWrite(output, o.out.force);
        writeOutput(output, importPreview(readFileCapped(path, MaxPictureFileSize), options), o.out.force);
        return int(Success);
    });
}

} // namespace

void addImportCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<ImportOptions>();
    CLI::App* p = app.add_subcommand(
        "import-preview", "Make each PNG picture a .TP4 preview: fitted to 254 x 200 and drawn in the\n"
                          "game's colours (the nearest by perceived colour difference).");
    p->add_option("PICTURE", options->inputs, "PNG pictures")->required();
    addOutputOptions(*p, options->out, ".TP4 file to write (a single picture only)",
                     "Folder to write NAME.TP4 into for each picture NAME.png", "Replace .TP4 files that exist");
    CLI::Option* fit = p->add_flag("--fit", options->fit, "Show the whole picture, with black bands (the default)");
    CLI::Option* fill = p->add_flag("--fill", options->fill, "Fill the whole preview, cropping the picture's edges");
    fit->excludes(fill);
    p->add_flag("--dither", options->dither, "Mix neighbouring colours for shades the palette lacks");
    p->callback([&selected, options] { selected = [options] { return runImport(*options); }; });
}

} // namespace rw::cli
