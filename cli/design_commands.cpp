// info, mirror, convert, high-speed and set: the design document's commands,
// as the window runs them, run on files.

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "cli/record_json.h"
#include "cli/track_input.h"
#include "design/design_view.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "report/design_statistics.h"
#include "report/statistics_report.h"
#include "design/design_file.h"
#include "session/design_document.h"
#include "session/design_record.h"

namespace rw::cli {

namespace {

struct InfoOptions {
    std::vector<std::string> files;
    bool json = false;
    std::string track;
};

struct TransformOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
};

// The design's record and its report, then the bytes behind the record's
// figures as the file stores them, for whoever needs the game's own units;
// into out, whose memory is used again.
void describe(std::string& out, const std::string& path, DesignView design, const DesignRecord& record,
              const std::vector<std::string>& report, const std::vector<std::string>& notices, int indent)
{
    auto byte = [design](std::size_t at) { return design.byte(at); };
    JsonWriter json(std::move(out), indent);
    json.beginObject();
    json.key("path").value(shownPath(path));
    writeDesignRecord(json, &record);
    json.key("report").value(report);
    json.key("stored").beginObject();
    json.key("size").value(design.size());
    json.key("flags").value(design.flags());
    json.key("trackDataStart").value(design.trackDataStart());
    json.key("speedSetting").value(design.speedSetting());
    json.key("maxSpeed").value(byte(offset::MaxSpeed));
    json.key("averageSpeed").value(byte(offset::AverageSpeed));
    json.key("rideLength").value(design.word(offset::RideLength));
    json.key("positiveG").value(byte(offset::PositiveG));
    json.key("negativeG").value(std::int8_t(byte(offset::NegativeG)));
    json.key("lateralG").value(byte(offset::LateralG));
    json.key("inversions").value(byte(offset::Inversions));
    json.key("drops").value(byte(offset::Drops));
    json.key("highestDrop").value(byte(offset::HighestDrop));
    json.key("excitement").value(byte(offset::Excitement));
    json.key("intensity").value(byte(offset::Intensity));
    json.key("nausea").value(byte(offset::Nausea));
    json.endObject();
    json.key("notices").value(notices);
    json.endObject();
    out = json.take();
}

// What info found in one file: whether it opened, and its report.
struct InfoResult {
    OpenResult opened;
    // Why no ride type takes the track, when none does: said as the window
    // says it, beside the notices.
    std::vector<std::string> flatGround;
    std::string text;
    // The report's lines, written over for each file the slot takes.
    std::vector<std::string> report;
};

// Reports every design it can; a file that cannot be read makes the status
// 2, a refused one 1, and either way the others are still reported.
//
// Several files in JSON are one object a line, each written in its turn as
// soon as it is ready, so that a folder of thousands is neither held in
// memory nor waited for; a single file keeps the readable indented object.
// The one design as it would be with the track of a track's text: its
// statistics, kept, are then those of the track before.
int runInfoWithTrack(const InfoOptions& o)
{
    if (o.files.size() != 1)
        throw CliError("info", "--track goes with a single design");
    const std::string& path = o.files.front();
    std::optional<DesignDocument> doc = openTrackDocument(path);
    if (!doc)
        return Problem;
    if (!applyTrackFile(*doc, path, o.track))
        return Problem;
    const DesignView design = doc->session().design();
    DesignRecord record = readDesignRecord(design);
    record.statisticsBeforeTrackChange = doc->statisticsPredateTrack();
    const std::vector<std::string> report = statisticsReportLines(record.statistics, ".");
    if (o.json) {
        std::string text;
        describe(text, path, design, record, report, {}, 2);
        std::cout << text << '\n';
        return Success;
    }
    for (const std::string& line : report)
        std::cout << line << '\n';
    if (record.statisticsBeforeTrackChange)
        std::cout << StatisticsBeforeTrackChange << '\n';
    return Success;
}

int runInfo(const InfoOptions& o)
{
    if (!o.track.empty())
        return runInfoWithTrack(o);
    const PathList files = expandInputs(o.files);
    const bool several = files.size() > 1;
    bool first = true;
    return forEachFileInOrderReusing<InfoResult>(
        files,
        [&](const std::string& path, InfoResult& result) {
            result.text.clear();
            result.flatGround.clear();
            // A preview picture stands for the design beside it, as in the
            // window.
            const DesignToOpen target = designToOpen(path);
            if (target.path.empty()) {
                result.opened = OpenResult();
                result.opened.refusal = target.refusal;
                return;
            }
            // Opening's notices are part of the report; nothing is kept open,
            // so opening's lists are not made.
            result.opened = checkForOpening(target.path, readFileCapped(target.path, MaxInputFileSize));
            if (!result.opened.opened)
                return;
            // info shows the design as stored, before the corrections opening
            // makes.
            const DesignView stored(result.opened.storedDesign);
            result.flatGround = flatGroundNotice(stored, result.opened.origin);
            if (o.json) {
                const DesignRecord record = readDesignRecord(stored);
                statisticsReportLines(record.statistics, ".", result.report);
                describe(result.text, path, stored, record, result.report, result.opened.notices, several ? -1 : 2);
                result.text += '\n';
            } else {
                statisticsReportLines(readStatistics(stored), ".", result.report);
                for (const std::string& line : result.report) {
                    result.text += line;
                    result.text += '\n';
                }
            }
            // Results wait their turn to be printed: they keep only the text.
            result.opened.storedDesign = {};
        },
        [&](const std::string& path, InfoResult& result) {
            if (!reportOpening(path, result.opened))
                return int(Problem);
            for (const std::string& line : result.flatGround)
                reportNotice(path, line);
            if (several && !o.json)
                std::cout << (first ? "" : "\n") << shownPath(path) << ":\n";
            std::cout << result.text;
            first = false;
            return int(Success);
        });
}

// The input opened as the tool reports opening, in a document to run the
// window's commands on; nothing when it was refused (and said so).
std::optional<DesignDocument> openDocument(const std::string& input)
{
    DesignSession session;
    if (!reportOpening(input, session.openFile(input)))
        return std::nullopt;
    return DesignDocument(std::move(session));
}

// What the window would show in boxes, in the tool's words: why a command
// was refused as an error, anything else the player is told as a notice.
// Returns whether the command was done.
bool reportReply(const std::string& input, const Reply& reply)
{
    for (const ReplyStep& step : reply.steps) {
        if (step.kind != ReplyStep::Kind::Box)
            continue;
        if (reply.done)
            reportNotice(input, step.text);
        else
            reportError(input, step.text);
    }
    return reply.done;
}

int mirrorOne(const std::string& input, const OutputTargets& out)
{
    std::optional<DesignDocument> doc = openDocument(input);
    if (!doc)
        return Problem;
    // The design itself, when the input named its preview.
    const std::string source = doc->session().fileName();
    if (!reportReply(input, doc->mirror()))
        return Problem;

    // The session has renamed the design (loop.TD4 <-> loopMirror.TD4), and
    // its plan puts the preview over one that exists in any letter case.
    const DesignSession& session = doc->session();
    const std::string output =
        out.besideInput() ? session.fileName() : out.path(input, fileNamePart(session.fileName()));
    const SavePlan plan = session.planSave(output);
    std::vector<FileToWrite> files = {{plan.designPath, plan.designFile}};
    if (plan.previewPath) {
        if (*plan.previewPath == plan.designPath)
            throw CliError(output, "The mirrored preview would be written over the design");
        files.push_back({*plan.previewPath, plan.previewFile});
    }
    writeOutputs(files, out.force());

    reportWritten(source, plan.designPath);
    if (plan.previewPath)
        reportWritten(findCompanionPreview(source), *plan.previewPath);
    return Success;
}

// Writes the document's design under its own name into the output choice.
int writeDesign(const std::string& input, const DesignDocument& doc, const OutputTargets& out)
{
    const DesignSession& session = doc.session();
    // Under the design's name, also when the input named its preview.
    const std::string output = out.path(input, fileNamePart(session.fileName()));
    writeOutput(output, session.designFile(), out.force());
    reportWritten(session.fileName(), output);
    return Success;
}

int convertOne(const std::string& input, const OutputTargets& out)
{
    std::optional<DesignDocument> doc = openDocument(input);
    if (!doc)
        return Problem;
    if (!doc->session().canConvertToOriginal()) {
        std::cout << shownPath(input) << ": already in the original layout, nothing written\n";
        return Success;
    }
    if (!reportReply(input, doc->convertToOriginal()))
        return Problem;
    return writeDesign(input, *doc, out);
}

int highSpeedOne(const std::string& input, const OutputTargets& out)
{
    std::optional<DesignDocument> doc = openDocument(input);
    if (!doc || !reportReply(input, doc->makeHighSpeed()))
        return Problem;
    return writeDesign(input, *doc, out);
}

struct SetOptions {
    std::vector<std::string> inputs;
    OutputChoice out;
    std::optional<std::string> rideType, vehicle, mode;
    std::optional<int> speedMph;
};

// The window's order: each list is filled from the choice before it, and the
// speed field is there only for the mode chosen last.
int setOne(const std::string& input, const SetOptions& o, const OutputTargets& out)
{
    std::optional<DesignDocument> doc = openDocument(input);
    if (!doc)
        return Problem;
    const std::pair<ChoiceList, const std::optional<std::string>*> choices[] = {
        {ChoiceList::RideTypes, &o.rideType}, {ChoiceList::Vehicles, &o.vehicle}, {ChoiceList::Modes, &o.mode}};
    for (const auto& [list, value] : choices)
        if (*value && !reportReply(input, doc->chooseNamed(list, **value)))
            return Problem;
    if (o.speedMph && !reportReply(input, doc->setSpeedMph(*o.speedMph)))
        return Problem;
    return writeDesign(input, *doc, out);
}

void addSetCommand(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<SetOptions>();
    CLI::App* c = app.add_subcommand(
        "set", "Write each design with the ride type, vehicle, operating mode or speed given, chosen\n"
               "as the window's lists and speed field choose them: in that order, each list as the\n"
               "choice before it leaves it (see the choices command). An entry is given by its whole\n"
               "name, in any letter case, or by its code. A value the list does not offer is refused\n"
               "(exit status 1), naming it and the entries the list offers, and so is --speed on a\n"
               "mode with no speed field (only Powered Launch Mode, Upward Launch Mode, Station to\n"
               "Station Mode and Downward Launch Mode have one, and a Hedge Maze never) or a speed\n"
               "the field never shows. Nothing is written for a refused design. The design alone is\n"
               "written, without its preview.");
    c->add_option("IN.TD4", options->inputs,
                  "Track designs to read, or folders of them (a .TP4 stands for the design beside it)")
        ->required();
    c->add_option("--ride-type", options->rideType, "Ride type, by NAME or CODE");
    c->add_option("--vehicle", options->vehicle, "Vehicle, by NAME or CODE");
    c->add_option("--mode", options->mode, "Operating mode, by NAME or CODE");
    c->add_option("--speed", options->speedMph,
                  "Speed in mph as the speed field shows it (a speed byte times 2.25, rounded:\n"
                  "0, 2, 4, 7, 9, 11, 14, ... 574)");
    addOutputOptions(*c, options->out, "Track design file to write (a single design)",
                     "Folder to write each design into", "Replace output files that exist");
    addQuietOption(*c, run);
    c->callback([&selected, options] {
        selected = [options] {
            if (!options->rideType && !options->vehicle && !options->mode && !options->speedMph)
                throw CliError("set", "give --ride-type, --vehicle, --mode or --speed");
            const PathList inputs = expandInputs(options->inputs);
            const OutputTargets targets(options->out, inputs);
            return forEachFile(inputs, [&](const std::string& input) { return setOne(input, *options, targets); });
        };
    });
}

void addTransform(CLI::App& app, Runner& selected, CommandRun& run, const std::string& name,
                  const std::string& description, bool outputOptional,
                  int (*one)(const std::string&, const OutputTargets&))
{
    auto options = std::make_shared<TransformOptions>();
    CLI::App* c = app.add_subcommand(name, description);
    c->add_option("IN.TD4", options->inputs,
                  "Track designs to read, or folders of them (a .TP4 stands for the design beside it)")
        ->required();
    addOutputOptions(*c, options->out, "Track design file to write (a single design)",
                     "Folder to write each design into", "Replace output files that exist");
    addQuietOption(*c, run);
    c->callback([&selected, options, one, outputOptional] {
        selected = [options, one, outputOptional] {
            const PathList inputs = expandInputs(options->inputs);
            const OutputTargets targets(options->out, inputs, outputOptional);
            return forEachFile(inputs, [&](const std::string& input) { return one(input, targets); });
        };
    });
}

} // namespace

void addDesignCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto info = std::make_shared<InfoOptions>();
    CLI::App* i = app.add_subcommand(
        "info", "Print the statistics report of each design, as stored in the file.\n"
                "With several files each report is headed by the file's name.\n"
                "Files that are not designs of the first game are refused (exit status 1).");
    i->add_option("FILE", info->files, "Track design files")->required();
    i->add_flag("--json", info->json,
                "Print each design's record (as scan --json has it: layout, edition, the codes as\n"
                "{code, name}, the statistics with their units in their keys, the track), its report,\n"
                "the stored bytes behind the figures (stored) and the notices opening gave, as JSON\n"
                "(one object a line for several files)");
    i->add_option("--track", info->track,
                  "Report the design as it would be with the track of TRACK.txt (as track --apply writes\n"
                  "it): its statistics are those recorded on the track before, and the report says so");
    addQuietOption(*i, run);
    addJobsOption(*i, run);
    i->callback([&selected, info] { selected = [info] { return runInfo(*info); }; });

    addTransform(app, selected, run, "mirror",
                 "Write the mirror image of a design, and of its .TP4 preview when it has one;\n"
                 "the two are written together or not at all.\n"
                 "Without -o the name gains or loses the suffix \"Mirror\" (loop.TD4 <-> loopMirror.TD4).\n"
                 "Hedge mazes are refused (exit status 1), and so is a track with a piece whose mirror\n"
                 "image the ride cannot take (a golf course's hole D), said on stderr.",
                 true, mirrorOne);
    addTransform(app, selected, run, "convert",
                 "Write an expansion-pack design in the original game's layout.\n"
                 "A design already in that layout is left alone and nothing is written. A ride type the\n"
                 "original game does not have is refused (exit status 1); a vehicle it does not have is\n"
                 "replaced by the ride's own vehicle of the original game, said on stderr, and the\n"
                 "operating mode stays as it was.",
                 false, convertOne);
    addTransform(app, selected, run, "high-speed",
                 "Write the design switched to powered launch mode at the highest speed, with its\n"
                 "vehicle corrected for the ride (the window's \"Make High Speed\").\n"
                 "Rides that cannot run powered launch mode are refused (exit status 1).",
                 false, highSpeedOne);
    addSetCommand(app, selected, run);
}

} // namespace rw::cli
