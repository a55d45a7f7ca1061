// ridewright-thumbnailer -s SIZE INPUT OUTPUT.png
//
// Run by a file manager's thumbnail service for .TD4 and .TP4 files. A design
// has no picture of its own, so its thumbnail is the .TP4 preview beside it;
// most designs travel without one, and those get their track as the game
// shows it, drawn from its pieces. A file that is not a design gets no
// thumbnail, and the file manager shows its usual icon instead.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/path_names.h"
#include "preview/png_file.h"
#include "thumbnailer/file_thumbnail.h"
#include "thumbnailer/thumbnail.h"

namespace {

constexpr const char* Program = "ridewright-thumbnailer";

int usage(const char* problem)
{
    std::fprintf(stderr, "%s: %s\nusage: %s -s SIZE INPUT OUTPUT.png\n", Program, problem, Program);
    return 2;
}

void printHelp()
{
    std::printf("usage: %s -s SIZE INPUT OUTPUT.png\n\n"
                "Writes a PNG thumbnail of a RollerCoaster Tycoon track design preview.\n"
                "INPUT is a .TP4 preview picture, or a .TD4 design: its .TP4 beside it when\n"
                "there is one, else its track drawn as the game shows it, in a preview's\n"
                "shape; a local path or a file:// URI. The larger side is SIZE pixels (1 to\n"
                "%d); a preview is scaled by nearest neighbour so every pixel keeps one of\n"
                "the game's colours.\n\n"
                "Exit status: 0 when the thumbnail was written, 1 when there is no picture\n"
                "to show or a file cannot be read or written, 2 for usage errors, among them\n"
                "an OUTPUT that is INPUT itself or the preview beside it.\n",
                Program, rw::thumb::MaxThumbnailSize);
}

// A thumbnail written over what it is drawn from would leave the user a
// picture in place of the design or its preview. Says so and returns whether
// output is that file, under whatever name or link.
bool writesOver(const std::string& output, const std::string& source, const char* what)
{
    if (!rw::sameFile(output, source))
        return false;
    std::fprintf(stderr, "%s: %s: the same file as the %s %s; nothing written\n", Program, output.c_str(), what,
                 source.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int size = 0;
    std::string_view positional[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            printHelp();
            return 0;
        }
        if (arg == "--version") {
            std::printf("%s " RIDEWRIGHT_VERSION "\n", Program);
            return 0;
        }
        if (arg == "-s" || arg == "--size") {
            if (++i == argc)
                return usage("-s needs a size");
            const std::string_view value = argv[i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
            if (error != std::errc() || end != value.data() + value.size() || size < 1)
                return usage("the size must be a positive whole number");
            continue;
        }
        if (count == 2)
            return usage("too many arguments");
        positional[count++] = arg;
    }
    if (size == 0)
        return usage("-s SIZE is required");
    if (count != 2)
        return usage("INPUT and OUTPUT are required");

    const std::string input = rw::thumb::localPathFromArgument(positional[0]);
    if (input.empty()) {
        std::fprintf(stderr, "%s: %s: not a local file\n", Program, std::string(positional[0]).c_str());
        return 1;
    }
    const std::string output(positional[1]);
    if (writesOver(output, input, "input"))
        return 2;

    try {
        std::string previewPath;
        if (rw::isDesignFileName(input)) {
            previewPath = rw::companionPreviewToRead(input);
            if (!previewPath.empty() && writesOver(output, previewPath, "preview"))
                return 2;
        }
        const rw::thumb::ThumbnailFile file{
            .name = input,
            .read = [&] { return rw::readFileCapped(input, rw::MaxInputFileSize); },
            .previewPath = previewPath,
            .previewUnreadable =
                [](const rw::FileError& e) {
                    std::fprintf(stderr, "%s: %s: %s; drawing the track instead\n", Program, e.what(),
                                 e.reason().c_str());
                },
        };
        const auto png = rw::encodePalettePng(rw::thumb::fileThumbnail(file, size));
        // Into the very file named: a thumbnail service may have created it
        // and read it back through its own descriptor, which a file renamed
        // over it would never reach.
        rw::writeFileInPlace(output, png);
    } catch (const rw::thumb::NoThumbnail& e) {
        std::fprintf(stderr, "%s: %s\n", Program, e.what());
        return 1;
    } catch (const rw::FileError& e) {
        std::fprintf(stderr, "%s: %s: %s\n", Program, e.what(), e.reason().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", Program, e.what());
        return 1;
    }
    return 0;
}
