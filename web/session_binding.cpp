// The page's view of the design document, given to JavaScript as plain
// objects. The page draws, asks and plays the document's replies; every
// rule, word and order of boxes comes from the same core the programs use.

#include <string>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "platform/file_io.h"
#include "platform/path_names.h"
#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "preview/game_palette.h"
#include "preview/picture_formats.h"
#include "preview/preview_image.h"
#include "session/design_document.h"
#include "session/status_words.h"
#include "track/track_walk.h"
#include "web/web_values.h"

namespace rw::web {

using emscripten::val;

namespace {

const char* boxKind(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Message: return "message";
    case BoxKind::Information: return "information";
    case BoxKind::Error: return "error";
    }
    return "message";
}

const char* stepKind(ReplyStep::Kind kind)
{
    switch (kind) {
    case ReplyStep::Kind::Status: return "status";
    case ReplyStep::Kind::ShowPreview: return "showPreview";
    case ReplyStep::Kind::Refresh: return "refresh";
    case ReplyStep::Kind::Box: return "box";
    }
    return "refresh";
}

// The document's reply as the page plays it: {done, steps: [{kind, text,
// box}], question}.
val toVal(const Reply& reply)
{
    val out = val::object();
    out.set("done", reply.done);
    val steps = val::array();
    for (const ReplyStep& step : reply.steps) {
        val s = val::object();
        s.set("kind", stepKind(step.kind));
        s.set("text", step.text);
        if (step.kind == ReplyStep::Kind::Box)
            s.set("box", boxKind(step.box));
        steps.call<void>("push", s);
    }
    out.set("steps", steps);
    out.set("question", reply.question ? val(*reply.question) : val::undefined());
    return out;
}

val choiceList(const ShownChoices& choices)
{
    val list = val::array();
    for (const std::string& name : choices.names) {
        val item = val::object();
        item.set("name", name);
        list.call<void>("push", item);
    }
    return list;
}

val picture(const IndexedPicture& p)
{
    val out = val::object();
    out.set("width", p.width());
    out.set("height", p.height());
    out.set("pixels", bytesOf(p.pixels()));
    return out;
}

// The picture input's accept list: the kinds of picture every front
// imports, so the browser's chooser offers no file the document refuses.
std::string pictureAccept()
{
    std::string accept;
    for (const std::string_view extension : pictureExtensions())
        accept += (accept.empty() ? "" : ",") + std::string(extension);
    return accept;
}

} // namespace

// The page's hold on the design document: every command goes to the
// document, and its reply goes back to the page to play.
class WebSession {
public:
    val openFile(const std::string& path) { return toVal(doc_.openFile(path)); }

    // The refusal of a file too large to open, worded as opening it would
    // word it; empty when the size is allowed.
    static std::string tooLargeText(const std::string& path, double size)
    {
        if (size <= double(MaxInputFileSize))
            return {};
        return fileTooLarge(path, std::uintmax_t(size), MaxInputFileSize).message();
    }

    val state() const
    {
        const DesignSession& s = doc_.session();
        val out = val::object();
        out.set("loaded", s.isLoaded());
        out.set("fileName", s.fileName());
        out.set("shownName", fileNamePart(s.fileName()));
        out.set("modified", s.isLoaded() && s.isModified());
        out.set("mirrored", s.isMirrored());
        out.set("maze", s.isLoaded() && s.isMaze());
        out.set("showsSpeed", s.isLoaded() && s.showsSpeed());
        out.set("offersHighSpeed", s.isLoaded() && s.offersHighSpeed());
        out.set("canConvert", s.isLoaded() && s.canConvertToOriginal());
        out.set("hasPreview", s.hasPreview());
        out.set("speed", s.isLoaded() ? s.speedMph() : 0);
        out.set("canUndo", doc_.canUndo());
        out.set("canRedo", doc_.canRedo());
        if (s.isLoaded()) {
            const ShownChoices rides = doc_.rideTypeChoices(), vehicles = doc_.vehicleChoices(),
                               modes = doc_.modeChoices();
            out.set("rideTypes", choiceList(rides));
            out.set("rideType", rides.selected);
            out.set("vehicles", choiceList(vehicles));
            out.set("vehicle", vehicles.selected);
            out.set("modes", choiceList(modes));
            out.set("mode", modes.selected);
            out.set("unlisted", doc_.unlistedLine());
        }
        return out;
    }

    val abandonQuestion() const
    {
        const auto question = doc_.abandonQuestion();
        return question ? val(*question) : val::undefined();
    }

    val chooseRideType(int index) { return toVal(doc_.chooseRideTypeAt(index)); }
    val chooseVehicle(int index) { return toVal(doc_.chooseVehicleAt(index)); }
    val chooseMode(int index) { return toVal(doc_.chooseModeAt(index)); }
    val mirror() { return toVal(doc_.mirror()); }
    val convertToOriginal() { return toVal(doc_.convertToOriginal()); }
    val makeHighSpeed() { return toVal(doc_.makeHighSpeed()); }
    val stepSpeed(int steps) { return toVal(doc_.stepSpeed(steps)); }

    // A picture file and what the browser decoded of it, as RGBA rows from
    // the top, alpha not premultiplied: the document judges the file's kind
    // as it does for the window, and imports the pixels as fill and dither
    // say.
    val importPreviewPicture(const val& file, int width, int height, const val& rgba,
                             const std::string& pictureName, bool fill, bool dither)
    {
        RgbaImage pixels{width, height, bytesFrom(rgba)};
        const PreviewImportOptions options{fill ? PreviewFitting::Fill : PreviewFitting::Fit, dither};
        return toVal(doc_.importPreviewPicture(
            bytesFrom(file), pictureName, [&](std::span<const std::uint8_t>) { return std::move(pixels); }, options));
    }

    val drawPreviewFromTrack(int view) { return toVal(doc_.drawPreviewFromTrack(view)); }
    val undo() { return toVal(doc_.undo()); }
    val redo() { return toVal(doc_.redo()); }
    val answer(bool yes) { return toVal(doc_.answer(yes)); }

    // Saves under path in the module's memory, as the window saves on disk
    // (asking before a preview there is replaced); the page then writes what
    // was saved into the player's folder, and says how that went: only then
    // is the design saved.
    val saveAt(const std::string& path) { return toVal(doc_.saveHeld(path)); }
    val savedWritten() { return toVal(doc_.savedWritten()); }
    val savedNotWritten(const std::string& reason) { return toVal(doc_.savedNotWritten(reason)); }

    // The files Save gives, for the page to download; the document counts
    // them as saved.
    val save()
    {
        std::vector<FileImage> files;
        val result = toVal(doc_.saveInto(files));
        val list = val::array();
        for (const FileImage& f : files) {
            val item = val::object();
            item.set("name", f.name);
            item.set("bytes", bytesOf(f.bytes));
            list.call<void>("push", item);
        }
        result.set("files", list);
        return result;
    }

    // The preview as palette indexes; an empty picture before one exists.
    val previewPicture() const { return picture(doc_.session().previewPicture()); }

    val trackPicture(int width, int height, int view) const
    {
        return picture(renderTrack(doc_.session().design(), width, height, view));
    }

    val planPicture(int width, int height) const
    {
        const RgbPicture plan = drawPlan(walkTrack(doc_.session().design()), width, height);
        val out = val::object();
        out.set("width", plan.width);
        out.set("height", plan.height);
        out.set("rgb", bytesOf(plan.rgb));
        return out;
    }

    std::string circuitText() const
    {
        const DesignView design = doc_.session().design();
        return doc_.session().isLoaded() ? circuitStatus(walkTrack(design), design) : std::string();
    }

    val statisticsLines(const std::string& decimalSeparator) const
    {
        val lines = val::array();
        if (!doc_.session().isLoaded())
            return lines;
        for (const std::string& line : statisticsViewLines(doc_.session(), decimalSeparator))
            lines.call<void>("push", line);
        return lines;
    }

    std::string exportPreviewName() const
    {
        return withoutExtension(fileNamePart(doc_.session().fileName())) + ".png";
    }

private:
    DesignDocument doc_;
};

namespace {

// The game's 256 colours as R, G, B bytes: the page paints palette indexes
// with them, one pixel for one pixel.
val gamePalette()
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(GamePaletteTable.size() * 3);
    for (const PaletteEntry& e : GamePaletteTable)
        rgb.insert(rgb.end(), {e.red, e.green, e.blue});
    return bytesOf(rgb);
}

val previewSize()
{
    val out = val::object();
    out.set("width", PreviewWidth);
    out.set("height", PreviewHeight);
    return out;
}

} // namespace

EMSCRIPTEN_BINDINGS(ridewright_session)
{
    emscripten::class_<WebSession>("Session")
        .constructor<>()
        .function("openFile", &WebSession::openFile)
        .function("state", &WebSession::state)
        .function("abandonQuestion", &WebSession::abandonQuestion)
        .function("answer", &WebSession::answer)
        .function("chooseRideType", &WebSession::chooseRideType)
        .function("chooseVehicle", &WebSession::chooseVehicle)
        .function("chooseMode", &WebSession::chooseMode)
        .function("mirror", &WebSession::mirror)
        .function("convertToOriginal", &WebSession::convertToOriginal)
        .function("makeHighSpeed", &WebSession::makeHighSpeed)
        .function("stepSpeed", &WebSession::stepSpeed)
        .function("importPreviewPicture", &WebSession::importPreviewPicture)
        .function("drawPreviewFromTrack", &WebSession::drawPreviewFromTrack)
        .function("undo", &WebSession::undo)
        .function("redo", &WebSession::redo)
        .function("save", &WebSession::save)
        .function("saveAt", &WebSession::saveAt)
        .function("savedWritten", &WebSession::savedWritten)
        .function("savedNotWritten", &WebSession::savedNotWritten)
        .function("previewPicture", &WebSession::previewPicture)
        .function("trackPicture", &WebSession::trackPicture)
        .function("planPicture", &WebSession::planPicture)
        .function("circuitText", &WebSession::circuitText)
        .function("statisticsLines", &WebSession::statisticsLines)
        .function("exportPreviewName", &WebSession::exportPreviewName)
        .class_function("tooLargeText", &WebSession::tooLargeText);
    emscripten::function("gamePalette", &gamePalette);
    emscripten::function("previewSize", &previewSize);
    emscripten::function("trackViewStatus", &trackViewStatus);
    emscripten::function("turnedTrackView", &turnedTrackView);
    emscripten::function("pictureAccept", &pictureAccept);
    emscripten::function("savedStatus", &savedStatus);
}

} // namespace rw::web
