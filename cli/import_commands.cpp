// import-preview: PNG pictures made into .TP4 previews in the game's colours.

#include <memory>
#include <set>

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
    std::string output;
    std::string folder;
    bool fit = false; // the default; named so that --fit --fill is refused
    bool fill = false;
    bool dither = false;
    bool force = false;
};

std::string outputFor(const ImportOptions& o, const std::string& input)
{
    if (!o.output.empty())
        return o.output;
    return o.folder + "/" + withoutExtension(fileNamePart(input)) + ".TP4";
}

int runImport(const ImportOptions& o)
{
    if (o.output.empty() == o.folder.empty())
        throw CliError("import-preview", "give either -o NAME.TP4 or -d DIR");
    if (!o.output.empty() && o.inputs.size() != 1)
        throw CliError(o.output, "-o takes a single picture; use -d DIR for several");
    PreviewImportOptions options;
    options.fitting = o.fill ? PreviewFitting::Fill : PreviewFitting::Fit;
    options.dither = o.dither;

    // Two pictures of one name in different folders would land on one
    // preview; with --force the second would silently replace the first.
    std::set<std::string> written;
    return forEachFile(o.inputs, [&](const std::string& path) {
        const std::string output = outputFor(o, path);
        if (written.count(output))
            throw CliError(path, "Another picture was already written to " + output);
        checkCanWrite(output, o.force);
        const std::vector<std::uint8_t> preview = importPreview(readFileCapped(path, MaxPictureFileSize), options);
        writeOutput(output, preview, o.force);
        written.insert(output);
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
    CLI::Option* out = p->add_option("-o,--output", options->output, ".TP4 file to write (a single picture only)");
    CLI::Option* dir =
        p->add_option("-d,--directory", options->folder, "Folder to write NAME.TP4 into for each picture NAME.png")
            ->check(CLI::ExistingDirectory);
    out->excludes(dir);
    CLI::Option* fit = p->add_flag("--fit", options->fit, "Show the whole picture, with black bands (the default)");
    CLI::Option* fill = p->add_flag("--fill", options->fill, "Fill the whole preview, cropping the picture's edges");
    fit->excludes(fill);
    p->add_flag("--dither", options->dither, "Mix neighbouring colours for shades the palette lacks");
    p->add_flag("-f,--force", options->force, "Replace .TP4 files that exist");
    p->callback([&selected, options] { selected = [options] { return runImport(*options); }; });
}

} // namespace rw::cli
