// info, mirror, convert and high-speed: the window's design commands, run on
// files.

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/design_files.h"
#include "design/track_design.h"
#include "platform/indexed_picture.h"
#include "preview/preview_image.h"
#include "preview/preview_mirror.h"
#include "report/statistics_report.h"
#include "rules/vehicle_mode_choices.h"
#include "transforms/original_format.h"
#include "transforms/speed_setting.h"
#include "transforms/track_mirror.h"

namespace rw::cli {

namespace {

constexpr std::uint8_t HedgeMaze = 20;

struct InfoOptions {
    std::vector<std::string> files;
    bool json = false;
};

struct TransformOptions {
    std::string input;
    std::string output;
    bool force = false;
};

// The report and the stored bytes behind it, as they are in the file.
nlohmann::ordered_json describe(const std::string& path, MemoryStream& design, const std::vector<std::string>& report)
{
    auto byte = [&design](std::size_t at) { return readDesignByte(design, at); };
    const std::uint8_t flags = byte(offset::DesignFlags);
    nlohmann::ordered_json info;
    info["file"] = path;
    info["report"] = report;
    info["size"] = design.size();
    info["rideType"] = byte(offset::RideType);
    info["vehicleType"] = byte(offset::VehicleType);
    info["operatingMode"] = byte(offset::OperatingMode);
    info["designFlags"] = flags;
    info["expansionFormat"] = (flags & ExpansionFormatBit) != 0;
    info["colorScheme"] = flags & 0x03;
    info["trackDataStart"] = trackDataStart(design);
    info["trainCount"] = byte(offset::TrainCount);
    info["carsPerTrain"] = byte(offset::CarsPerTrain);
    info["speedSetting"] = byte(offset::SpeedSetting);
    info["maxSpeed"] = byte(offset::MaxSpeed);
    info["averageSpeed"] = byte(offset::AverageSpeed);
    info["rideLength"] = byte(offset::RideLength) | byte(offset::RideLength + 1) << 8;
    info["positiveG"] = byte(offset::PositiveG);
    info["negativeG"] = std::int8_t(byte(offset::NegativeG));
    info["lateralG"] = byte(offset::LateralG);
    info["inversions"] = byte(offset::Inversions);
    info["drops"] = byte(offset::Drops);
    info["highestDrop"] = byte(offset::HighestDrop);
    info["excitement"] = byte(offset::Excitement);
    info["intensity"] = byte(offset::Intensity);
    info["nausea"] = byte(offset::Nausea);
    return info;
}

// Reports every readable file; one that cannot be read is reported and
// skipped, and makes the status 2.
int runInfo(const InfoOptions& o)
{
    int status = Success;
    auto all = nlohmann::ordered_json::array();
    bool first = true;
    for (const std::string& path : o.files) {
        MemoryStream design;
        try {
            design = readDesignFile(path);
        } catch (const CliError& e) {
            reportError(e.path(), e.what());
            status = Failure;
            continue;
        }
        const std::vector<std::string> report = buildStatisticsReport(design, ".");
        if (o.json) {
            all.push_back(describe(path, design, report));
            continue;
        }
        if (o.files.size() > 1)
            std::cout << (first ? "" : "\n") << path << ":\n";
        for (const std::string& line : report)
            std::cout << line << '\n';
        first = false;
    }
    if (o.json) {
        if (o.files.size() == 1 && all.size() == 1)
            std::cout << all.front().dump(2) << '\n';
        else if (o.files.size() > 1)
            std::cout << all.dump(2) << '\n';
    }
    return status;
}

int runMirror(const TransformOptions& o)
{
    MemoryStream design = readDesignFile(o.input);
    if (getRideType(design) == HedgeMaze) {
        reportError(o.input, "Sorry... unable to change Mazes");
        return Problem;
    }

    const std::string output = o.output.empty() ? mirrorFileName(o.input).name : o.output;
    const std::string previewInput = findCompanionPreview(o.input);
    const std::string previewOutput = previewInput.empty() ? std::string() : companionPreviewName(output);
    if (!previewOutput.empty() && previewOutput == output)
        throw CliError(output, "The mirrored preview would be written over the design");

    // Refuse before anything is written, so no half of a pair is left behind.
    checkCanWrite(output, o.force);
    if (!previewOutput.empty())
        checkCanWrite(previewOutput, o.force);

    mirrorTrackData(design);
    std::vector<std::uint8_t> previewFile;
    if (!previewInput.empty()) {
        // What the window's save writes after a mirroring: the raw rows,
        // mirrored alongside the picture, behind a fresh offset table.
        MemoryStream preview(readWholeFile(previewInput));
        IndexedPicture picture;
        loadPreviewImage(preview, picture);
        mirrorPreview(picture, preview);
        previewFile = savePreviewImage(preview);
    }

    writeFileAtomically(output, encodeDesignFile(design), o.force);
    std::cout << o.input << " -> " << output << '\n';
    if (!previewInput.empty()) {
        writeFileAtomically(previewOutput, previewFile, o.force);
        std::cout << previewInput << " -> " << previewOutput << '\n';
    }
    return Success;
}

int runConvert(const TransformOptions& o)
{
    MemoryStream design = readDesignFile(o.input);
    if (!(readDesignByte(design, offset::DesignFlags) & ExpansionFormatBit)) {
        std::cout << o.input << ": already in the original layout, nothing written\n";
        return Success;
    }
    convertToOriginalFormat(design);
    writeFileAtomically(o.output, encodeDesignFile(design), o.force);
    return Success;
}

int runHighSpeed(const TransformOptions& o)
{
    MemoryStream design = readDesignFile(o.input);
    makeHighSpeed(design);
    // The window refills the vehicle list after the change, which puts a
    // vehicle the ride does not allow right.
    VehicleChoiceList vehicles;
    buildVehicleChoices(design, vehicles);
    writeFileAtomically(o.output, encodeDesignFile(design), o.force);
    return Success;
}

void addTransform(CLI::App& app, Runner& selected, const std::string& name, const std::string& description,
                  bool outputRequired, int (*run)(const TransformOptions&))
{
    auto options = std::make_shared<TransformOptions>();
    CLI::App* c = app.add_subcommand(name, description);
    c->add_option("IN.TD4", options->input, "Track design to read")->required();
    CLI::Option* out = c->add_option("-o,--output", options->output, "Track design file to write");
    if (outputRequired)
        out->required();
    c->add_flag("-f,--force", options->force, "Replace output files that exist");
    c->callback([&selected, options, run] { selected = [options, run] { return run(*options); }; });
}

} // namespace

void addDesignCommands(CLI::App& app, Runner& selected)
{
    auto info = std::make_shared<InfoOptions>();
    CLI::App* i = app.add_subcommand(
        "info", "Print the statistics report of each design, as stored in the file.\n"
                "With several files each report is headed by the file's name.");
    i->add_option("FILE", info->files, "Track design files")->required();
    i->add_flag("--json", info->json, "Print the report and the stored fields as JSON (an array for several files)");
    i->callback([&selected, info] { selected = [info] { return runInfo(*info); }; });

    addTransform(app, selected, "mirror",
                 "Write the mirror image of a design, and of its .TP4 preview when it has one.\n"
                 "Without -o the name gains or loses the suffix \"Mirror\" (loop.TD4 <-> loopMirror.TD4).\n"
                 "Hedge mazes are refused (exit status 1).",
                 false, runMirror);
    addTransform(app, selected, "convert",
                 "Write a first-expansion-pack design in the original game's layout.\n"
                 "A design already in that layout is left alone and nothing is written.",
                 true, runConvert);
    addTransform(app, selected, "high-speed",
                 "Write the design switched to powered launch mode at the highest speed,\n"
                 "with its vehicle corrected for the ride as the window does (\"Make High Speed\").",
                 true, runHighSpeed);
}

} // namespace rw::cli
