// import-preview: pictures (PNG, JPEG, GIF, BMP) made into .TP4 previews in
// the game's colours.

#include <memory>
#include <stdexcept>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "preview/preview_import.h"

namespace rw::cli {

namespace {

// Turns each input picture into a .TP4 preview file. Registration binds the command line's values
// to one shared options object, and parsing the subcommand only stores a closure in the caller's
// runner; the work starts when that runner is called. It then expands folders into pictures,
// settles where output goes, and takes each file through reading, converting and writing, giving a
// status per file.
struct ImportOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    bool fit = false; // the default; named so that --fit --fill is refused
    bool fill = false;
    bool dither = false;
};

int runImport(const ImportOptions& o)
{
    const PathList inputs = expandInputs(o.inputs, FolderFiles::Pictures);
    const OutputTargets targets(o.out, inputs);
    PreviewImportOptions options;
    // Only fill is read: with neither flag given the result is Fit, and the parser refuses both
    // together.
    options.fitting = o.fill ? PreviewFitting::Fill : PreviewFitting::Fit;
    options.dither = o.dither;
    return forEachFile(inputs, [&](const std::string& path) {
        // The picture's folder and extension are dropped, so rides/loop.png proposes loop.TP4.
        const std::string output = targets.path(path, withoutExtension(fileNamePart(path)) + ".TP4");
        // Asked before the picture is read and decoded, so that no such work is spent on an output
        // that cannot be written.
        checkCanWrite(output, targets.force());
        const std::vector<std::uint8_t> file = readFileCapped(path, MaxPictureFileSize);
        // Declared outside the try so that the block covers the conversion alone: an exception
        // from the read above or the write below leaves the lambda instead of becoming Problem
        // here.
        std::vector<std::uint8_t> preview;
        // A file that was read but is no picture this can decode is refused,
        // as a file that is no design is: status 1, not 2.
        try {
            preview = importPreview(file, options);
        } catch (const std::runtime_error& e) {
            reportError(path, e.what());
            return int(Problem);
        }
        writeOutput(output, preview, targets.force(), Durability::Unflushed);
        reportWritten(path, output);
        return int(Success);
    });
}

} // namespace

void addImportCommands(CLI::App& app, Runner& selected)
{
    // Shared because parsing writes into these fields after this function has returned, and the
    // stored runner reads them later still.
    auto options = std::make_shared<ImportOptions>();
    CLI::App* p = app.add_subcommand(
        "import-preview", "Make each picture a .TP4 preview: fitted to 254 x 200 and drawn in the\n"
                          "game's colours (the nearest by perceived colour difference).\n"
                          "Reads PNG, JPEG (not CMYK), GIF (its first picture) and BMP (not run-length\n"
                          "encoded), as the window and the page do, told apart by their content, not\n"
                          "their names; a folder stands for the *.png, *.jpg, *.jpeg, *.gif and *.bmp\n"
                          "files in it and its sub-folders.\n"
                          "Files of other kinds are refused (exit status 1).");
    p->add_option("PICTURE", options->inputs, "PNG, JPEG, GIF or BMP pictures, or folders of them")->required();
    addOutputOptions(*p, options->out, ".TP4 file to write (a single picture only)",
                     "Folder to write NAME.TP4 into for each picture NAME.png, NAME.jpg, ...",
                     "Replace .TP4 files that exist");
    CLI::Option* fit = p->add_flag("--fit", options->fit, "Show the whole picture, with black bands (the default)");
    CLI::Option* fill = p->add_flag("--fill", options->fill, "Fill the whole preview, cropping the picture's edges");
    fit->excludes(fill);
    p->add_flag("--dither", options->dither, "Mix neighbouring colours for shades the palette lacks");
    // The runner is captured by reference, so it must outlive parsing; the options pointer is
    // copied into both closures, which keeps the options alive.
    p->callback([&selected, options] { selected = [options] { return runImport(*options); }; });
}

} // namespace rw::cli
