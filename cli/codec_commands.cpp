// decode, encode and verify: the .TD4 container on its own.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "design/track_codec.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "design/design_file.h"

namespace rw::cli {

namespace {

struct TransferOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
};

// "decode IN OUT" predates -d and -o and stays as it was: two names and no
// option are an input and its output.
PathList transferInputs(TransferOptions& o)
{
    if (o.inputs.size() == 2 && o.out.folder.empty() && o.out.output.empty()) {
        o.out.output = o.inputs[1];
        return {o.inputs[0]};
    }
    return expandInputs(o.inputs);
}

// Byte for byte as stored, so no opening rule runs here; the file must still
// be a design of the first game.
int decodeOne(const std::string& input, const std::string& output, bool force)
{
    const StoredDesign stored = readStoredDesign(input, readFileCapped(input, MaxInputFileSize));
    if (!stored.isDesign()) {
        reportError(input, stored.refusal);
        return Problem;
    }
    for (const std::string& notice : stored.notices)
        reportNotice(input, notice);
    writeOutput(output, stored.check.design, force);
    reportWritten(input, output);
    return Success;
}

int runDecode(TransferOptions o)
{
    const PathList inputs = transferInputs(o);
    const OutputTargets targets(o.out, inputs);
    return forEachFile(inputs, [&](const std::string& input) {
        return decodeOne(input, targets.path(input, withoutExtension(fileNamePart(input)) + ".bin"), targets.force());
    });
}

// Any bytes at all: this is how a design edited by hand becomes a file again.
int runEncode(TransferOptions o)
{
    const PathList inputs = transferInputs(o);
    const OutputTargets targets(o.out, inputs);
    return forEachFile(inputs, [&](const std::string& input) {
        const std::string output = targets.path(input, withoutExtension(fileNamePart(input)) + ".TD4");
        writeOutput(output, encodeDesignFile(readFileCapped(input, MaxInputFileSize)), targets.force());
        reportWritten(input, output);
        return int(Success);
    });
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
        return {.text = "too short to hold a checksum", .problem = true};
    switch (check.kind) {
    case DesignFileKind::SecondGameDesign:
        return {.text = "a RollerCoaster Tycoon 2 track design (.TD6), not a design of the first game",
                .problem = true};
    case DesignFileKind::LaterFormat:
        return {.text = "a track design in a later game's format (.TD7), not a design of the first game",
                .problem = true};
    case DesignFileKind::NotADesign:
        return {.text = "not a track design", .problem = true};
    case DesignFileKind::Design:
        break;
    }
    switch (check.checksum) {
    case ChecksumEdition::Original:
        return {.text = "checksum OK (checksum of the original game and first expansion pack)", .problem = false};
    case ChecksumEdition::SecondExpansion:
        return {.text = "checksum OK (checksum of the second expansion pack)", .problem = false};
    case ChecksumEdition::Mismatch:
    case ChecksumEdition::Missing:
        break;
    }
    return {.text = "checksum mismatch (stored " + hex32(check.storedChecksum) + ", expected "
                  + hex32(check.expectedChecksum) + ")",
            .problem = true};
}

// One line per file; a file that cannot be read is an error but does not stop
// the others from being checked.
int runVerify(const std::vector<std::string>& files)
{
    return forEachFileInOrder<Verdict>(
        expandInputs(files),
        [](const std::string& path) { return verdictOn(checkDesignFile(readFileCapped(path, MaxInputFileSize))); },
        [](const std::string& path, Verdict& verdict) {
            std::cout << shownPath(path) << ": " << verdict.text << '\n';
            return int(verdict.problem ? Problem : Success);
        });
}

} // namespace

void addCodecCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto transfer = [&](const std::string& name, const std::string& description, const std::string& inName,
                        const std::string& outName, int (*command)(TransferOptions), bool notices) {
        auto options = std::make_shared<TransferOptions>();
        CLI::App* c = app.add_subcommand(name, description);
        c->add_option(inName, options->inputs,
                      "Files to read, or folders of designs; a single file may be followed by its output")
            ->required();
        addOutputOptions(*c, options->out, outName + " to write (a single input)", "Folder to write each result into",
                         "Replace output files that exist");
        if (notices)
            addQuietOption(*c, run);
        c->callback([&selected, options, command] { selected = [options, command] { return command(*options); }; });
    };
    transfer("decode",
             "Write the decoded design of a .TD4 file, byte for byte: decode IN.TD4 OUT.bin,\n"
             "or decode IN... -d DIR to write NAME.bin into DIR for each design NAME.TD4.\n"
             "Files that are not designs of the first game are refused (exit status 1).",
             "IN.TD4", "OUT.bin", runDecode, true);
    transfer("encode",
             "Encode a decoded design into a .TD4 file with its checksum, as the window's Save does:\n"
             "encode IN.bin OUT.TD4, or encode IN... -d DIR to write NAME.TD4 into DIR for each NAME.bin.",
             "IN.bin", "OUT.TD4", runEncode, false);

    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* v = app.add_subcommand(
        "verify", "Check each file's checksum trailer and tell which edition of the game wrote it.\n"
                  "Exit status 1 when any file's checksum matches no edition, or a file is not\n"
                  "a design of the first game (a RollerCoaster Tycoon 2 .TD6, a later .TD7).");
    v->add_option("FILE", *files, "Track design files")->required();
    addJobsOption(*v, run);
    v->callback([&selected, files] { selected = [files] { return runVerify(*files); }; });
}

} // namespace rw::cli
