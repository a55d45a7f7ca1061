// decode, encode and verify: the .TD4 container on its own.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "design/track_codec.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "session/design_file.h"

namespace rw::cli {

namespace {

struct TransferOptions {
    std::string input;
    std::string output;
    bool force = false;
};

// Byte for byte as stored, so no opening rule runs here; the file must still
// be a design of the first game.
int runDecode(const TransferOptions& o)
{
    const DesignFileCheck check = checkDesignFile(readFileCapped(o.input, MaxInputFileSize));
    const std::string name = fileNamePart(o.input);
    if (check.kind != DesignFileKind::Design) {
        reportError(o.input, refusalText(check.kind, name));
        return Problem;
    }
    for (const std::string& notice : fileNotices(check, name))
        reportError(o.input, notice);
    writeOutput(o.output, check.design, o.force);
    return Success;
}

// Any bytes at all: this is how a design edited by hand becomes a file again.
int runEncode(const TransferOptions& o)
{
    writeOutput(o.output, encodeDesignFile(readFileCapped(o.input, MaxInputFileSize)), o.force);
    return Success;
}

std::string hex32(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// What verify says of a file, and whether that is a problem.
struct Verdict {
    std::string text;
    bool problem = false;
};

Verdict verdictOn(const DesignFileCheck& check)
{
    // A file without a trailer cannot be anything else, and this says more.
    if (check.checksum == ChecksumEdition::Missing)
        return {"too short to hold a checksum", true};
    switch (check.kind) {
    case DesignFileKind::SecondGameDesign:
        return {"a RollerCoaster Tycoon 2 track design (.TD6), not a design of the first game", true};
    case DesignFileKind::LaterFormat:
        return {"a track design in a later game's format (.TD7), not a design of the first game", true};
    case DesignFileKind::NotADesign:
        return {"not a track design", true};
    case DesignFileKind::Design:
        break;
    }
    switch (check.checksum) {
    case ChecksumEdition::Original:
        return {"checksum OK (original game and first expansion pack)", false};
    case ChecksumEdition::SecondExpansion:
        return {"checksum OK (second expansion pack)", false};
    case ChecksumEdition::Mismatch:
    case ChecksumEdition::Missing:
        break;
    }
    return {"checksum mismatch (stored " + hex32(check.storedChecksum) + ", expected "
                + hex32(check.expectedChecksum) + ")",
            true};
}

// One line per file; a file that cannot be read is an error but does not stop
// the others from being checked.
int runVerify(const std::vector<std::string>& files)
{
    return forEachFile(files, [](const std::string& path) {
        const Verdict verdict = verdictOn(checkDesignFile(readFileCapped(path, MaxInputFileSize)));
        std::cout << path << ": " << verdict.text << '\n';
        return int(verdict.problem ? Problem : Success);
    });
}

} // namespace

void addCodecCommands(CLI::App& app, Runner& selected)
{
    auto decode = std::make_shared<TransferOptions>();
    CLI::App* d = app.add_subcommand(
        "decode", "Write the decoded design of a .TD4 file, byte for byte.\n"
                  "Files that are not designs of the first game are refused (exit status 1).");
    d->add_option("IN.TD4", decode->input, "Track design file to decode")->required();
    d->add_option("OUT.bin", decode->output, "File to write the decoded design to")->required();
    d->add_flag("-f,--force", decode->force, "Replace OUT if it exists");
    d->callback([&selected, decode] { selected = [decode] { return runDecode(*decode); }; });

    auto encode = std::make_shared<TransferOptions>();
    CLI::App* e = app.add_subcommand(
        "encode", "Encode a decoded design into a .TD4 file with its checksum, as the window's Save does.");
    e->add_option("IN.bin", encode->input, "Decoded design to encode")->required();
    e->add_option("OUT.TD4", encode->output, "Track design file to write")->required();
    e->add_flag("-f,--force", encode->force, "Replace OUT if it exists");
    e->callback([&selected, encode] { selected = [encode] { return runEncode(*encode); }; });

    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* v = app.add_subcommand(
        "verify", "Check each file's checksum trailer and tell which edition of the game wrote it.\n"
                  "Exit status 1 when any file's checksum matches no edition, or a file is not\n"
                  "a design of the first game (a RollerCoaster Tycoon 2 .TD6, a later .TD7).");
    v->add_option("FILE", *files, "Track design files")->required();
    v->callback([&selected, files] { selected = [files] { return runVerify(*files); }; });
}

} // namespace rw::cli
