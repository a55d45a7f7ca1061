// decode, encode and verify: the .TD4 container on its own.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/design_files.h"
#include "design/track_codec.h"

namespace rw::cli {

namespace {

struct TransferOptions {
    std::string input;
    std::string output;
    bool force = false;
};

int runDecode(const TransferOptions& o)
{
    writeFileAtomically(o.output, readDesignFile(o.input).bytes(), o.force);
    return Success;
}

int runEncode(const TransferOptions& o)
{
    writeFileAtomically(o.output, encodeDesignFile(MemoryStream(readWholeFile(o.input))), o.force);
    return Success;
}

std::string hex32(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// One line per file; a file that cannot be read is an error but does not stop
// the others from being checked.
int runVerify(const std::vector<std::string>& files)
{
    int status = Success;
    for (const std::string& path : files) {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = readWholeFile(path);
        } catch (const CliError& e) {
            reportError(e.path(), e.what());
            status = Failure;
            continue;
        }
        if (bytes.size() < 4) {
            std::cout << path << ": too short to hold a checksum\n";
            status = std::max<int>(status, Problem);
            continue;
        }
        const std::size_t n = bytes.size() - 4;
        const std::uint32_t stored = std::uint32_t(bytes[n]) | std::uint32_t(bytes[n + 1]) << 8
                                   | std::uint32_t(bytes[n + 2]) << 16 | std::uint32_t(bytes[n + 3]) << 24;
        const std::span<const std::uint8_t> encoded(bytes.data(), n);
        const std::uint32_t original = trackChecksum(encoded, OriginalChecksumConstant);
        if (stored == original) {
            std::cout << path << ": checksum OK (original game and first expansion pack)\n";
        } else if (stored == trackChecksum(encoded, SecondExpansionChecksumConstant)) {
            std::cout << path << ": checksum OK (second expansion pack)\n";
        } else {
            std::cout << path << ": checksum mismatch (stored " << hex32(stored) << ", expected "
                      << hex32(original) << ")\n";
            status = std::max<int>(status, Problem);
        }
    }
    return status;
}

} // namespace

void addCodecCommands(CLI::App& app, Runner& selected)
{
    auto decode = std::make_shared<TransferOptions>();
    CLI::App* d = app.add_subcommand("decode", "Write the decoded design of a .TD4 file, byte for byte.");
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
                  "Exit status 1 when any file's checksum matches no edition.");
    v->add_option("FILE", *files, "Track design files")->required();
    v->callback([&selected, files] { selected = [files] { return runVerify(*files); }; });
}

} // namespace rw::cli
