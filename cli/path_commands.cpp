// path: the path a car takes along each design's track, point by point, for
// scripts and checks.

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "cli/ordered_work.h"
#include "cli/worker_opening.h"
#include "platform/path_names.h"
#include "session/design_session.h"
#include "track/car_path.h"
#include "track/track_geometry.h"
#include "track/track_walk.h"

namespace rw::cli {

namespace {

struct PathOptions {
    std::vector<std::string> inputs;
    bool json = false;
};

// What one design gave, kept until its turn to be printed.
struct Traced {
    WorkerOpening opened;
    bool complete = false;
    std::string text;
    // A long track's points run to megabytes of text.
    std::size_t heldBytes() const { return text.capacity(); }
};

constexpr double LandStep = 16.0;

// Enough decimals for every figure the game has (positions in 32nds of a
// tile, heights in 16ths of a land step) and no noise past them.
double rounded(double value, double scale) { return std::round(value * scale) / scale + 0.0; }

// Angles to a tenth of a degree, kept in their ranges once rounded: yaw 0 to
// 360 without 360, roll above -180 up to 180.
double roundedYaw(double yaw)
{
    const double r = rounded(yaw, 10);
    return r >= 360.0 ? r - 360.0 : r;
}
double roundedRoll(double roll)
{
    const double r = rounded(roll, 10);
    return r <= -180.0 ? r + 360.0 : r;
}

std::string pieceWords(const CarPathPiece& piece)
{
    const std::string_view name = pieceName(piece.code);
    return (name.empty() ? "piece code " + std::to_string(piece.code) : std::string(name)) + " (code "
         + std::to_string(piece.code) + ")";
}

// One line a point, each led by its piece's number, so that a script can
// take any line alone (awk '$1 == 3' is the third piece); a line before each
// piece names it.
std::string pathText(const std::string& path, const TrackWalk& walk, const CarPath& car)
{
    std::string text = shownPath(path) + ": " + std::to_string(car.pieces.size()) + " pieces, " + std::to_string(car.points.size())
                     + " points (piece, x y in tiles, z and car z in land steps, yaw pitch roll in degrees)\n";
    char line[160];
    for (std::size_t i = 0; i < car.pieces.size(); ++i) {
        const CarPathPiece& piece = car.pieces[i];
        text += "piece " + std::to_string(i + 1) + ": " + pieceWords(piece)
              + (piece.fromGame ? "\n" : ", no car path in the game: a straight line across it\n");
        for (const CarPathPoint& p : car.pointsOf(piece)) {
            std::snprintf(line, sizeof line, "%zu %.5f %.5f %.4f %.4f %.1f %.1f %.1f\n", i + 1, rounded(p.x, 1e5),
                          rounded(p.y, 1e5), rounded(p.z / LandStep, 1e4), rounded(p.carZ / LandStep, 1e4),
                          roundedYaw(p.yaw), rounded(p.pitch, 10), roundedRoll(p.roll));
            text += line;
        }
    }
    if (!walk.reachedEnd)
        text += path + ": the path stops there: " + walk.problem + "\n";
    return text;
}

std::string pathJson(const std::string& path, const TrackWalk& walk, const CarPath& car)
{
    JsonWriter json;
    json.beginObject();
    json.key("path").value(shownPath(path));
    json.key("complete").value(walk.reachedEnd);
    json.key("problem");
    if (walk.reachedEnd)
        json.null();
    else
        json.value(walk.problem);
    json.key("pieces").beginArray();
    for (std::size_t i = 0; i < car.pieces.size(); ++i) {
        const CarPathPiece& piece = car.pieces[i];
        json.beginObject();
        json.key("piece").value(i + 1);
        json.key("code").value(piece.code);
        json.key("name").value(pieceName(piece.code));
        json.key("fromGame").value(piece.fromGame);
        json.key("points").beginArray();
        for (const CarPathPoint& p : car.pointsOf(piece)) {
            json.beginObject();
            json.key("x").value(rounded(p.x, 1e5));
            json.key("y").value(rounded(p.y, 1e5));
            json.key("z").value(rounded(p.z / LandStep, 1e4));
            json.key("carZ").value(rounded(p.carZ / LandStep, 1e4));
            json.key("yaw").value(roundedYaw(p.yaw));
            json.key("pitch").value(rounded(p.pitch, 10));
            json.key("roll").value(roundedRoll(p.roll));
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take() + '\n';
}

int runPath(const PathOptions& o)
{
    const PathList inputs = expandInputs(o.inputs);
    return forEachFileInOrder<Traced>(
        inputs,
        [&](const std::string& path) {
            Traced t;
            t.opened = WorkerOpening::open(path, false, [&](const DesignSession& session) {
                const TrackWalk walk = walkTrack(session.design());
                const CarPath car = carPath(walk);
                t.complete = walk.reachedEnd;
                t.text = o.json ? pathJson(path, walk, car) : pathText(path, walk, car);
            });
            return t;
        },
        [&](const std::string& path, Traced& t) {
            if (!t.opened.reportOpened(path))
                return int(Problem);
            t.opened.rethrowDrawingFailure();
            std::cout << t.text;
            return int(t.complete ? Success : Problem);
        },
        // A large design's points run to a few hundred kilobytes of text.
        PictureSlots * workerCount());
}

} // namespace

void addPathCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<PathOptions>();
    CLI::App* p = app.add_subcommand(
        "path", "Print the path a car takes along each design's track, piece by piece, as the game\n"
                "moves it: a line naming each piece (\"piece 3: left vertical loop (code 40)\"), then a\n"
                "line for each point of it: the piece's number, x and y in tiles from the start (x along\n"
                "the start's heading, y to its right), the track's height and the car's in land steps\n"
                "(the track stands a land step over a car hanging upside down under it), and the\n"
                "car's yaw (clockwise from the start's heading), pitch (180 upside down over the top)\n"
                "and roll (to the right; negative to the left) in degrees.\n"
                "A piece the game moves no car along (a golf course's holes) is a straight line.\n"
                "A track that stops at a piece the walk cannot lay has its path up to there, and the\n"
                "reason (exit status 1). A track that does not return to its start is no problem here.");
    p->add_option("IN", options->inputs, "Track designs (.TD4)")->required();
    p->add_flag("--json", options->json,
                "Print one JSON object a line for each design: path, complete, problem (null when\n"
                "complete) and pieces, each with piece (its number from 1), code, name, fromGame and\n"
                "points, each point {x, y, z, carZ, yaw, pitch, roll} in the units above");
    addQuietOption(*p, run);
    addJobsOption(*p, run);
    p->callback([&selected, options] { selected = [options] { return runPath(*options); }; });
}

} // namespace rw::cli
