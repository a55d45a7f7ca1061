// The page's view of the design session: what the window's form does with
// the session, given to JavaScript as plain objects. The page draws and asks;
// every rule runs here, in the same core the programs use.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "plan/track_walk.h"
#include "preview/game_palette.h"
#include "preview/preview_image.h"
#include "preview/preview_import.h"
#include "rules/ride_names.h"
#include "session/design_history.h"
#include "session/design_session.h"
#include "session/status_words.h"
#include "web/web_values.h"

namespace rw::web {

using emscripten::val;

namespace {

// What the page shows after a command: a new status line (or none, keeping
// what it says), dialogs in order, and whether the preview is to be shown.
struct Outcome {
    std::optional<std::string> status;
    std::vector<std::pair<std::string, std::string>> dialogs; // kind ("message", "information", "error"), text
    bool showPreview = false;

    void dialog(const char* kind, const std::string& text) { dialogs.emplace_back(kind, text); }
    void notices(const std::vector<std::string>& lines)
    {
        if (lines.empty())
            return;
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : "\n") + line;
        dialog("information", text);
    }

    // A command the session refused is a dialog with its reason; returns
    // whether the command was done.
    bool commandDone(const CommandResult& result)
    {
        if (!result.done)
            dialog("message", result.message);
        return result.done;
    }

    val toVal() const
    {
        val out = val::object();
        out.set("status", status ? val(*status) : val::undefined());
        val list = val::array();
        for (const auto& [kind, text] : dialogs) {
            val d = val::object();
            d.set("kind", kind);
            d.set("text", text);
            list.call<void>("push", d);
        }
        out.set("dialogs", list);
        out.set("showPreview", showPreview);
        return out;
    }
};

val choiceList(std::span<const std::uint8_t> choices, bool ownFirst, std::string (*name)(unsigned))
{
    val list = val::array();
    for (const std::uint8_t code : listedCodes(choices)) {
        std::string text = name(code);
        if (ownFirst && list["length"].as<int>() == 0)
            text += OwnEntryMark;
        val item = val::object();
        item.set("code", code);
        item.set("name", text);
        list.call<void>("push", item);
    }
    return list;
}

int selectedIndex(std::span<const std::uint8_t> choices, std::uint8_t current)
{
    const auto codes = listedCodes(choices);
    const auto found = std::find(codes.begin(), codes.end(), current);
    return found == codes.end() ? -1 : int(found - codes.begin());
}

} // namespace

class WebSession {
public:
    val openFile(const std::string& path)
    {
        Outcome out;
        run(out, [&] {
            const OpenResult result = session_.openFile(path);
            if (!result.opened) {
                out.dialog("error", result.refusal);
                return;
            }
            history_.clear();
            out.status = openedStatus(session_);
            out.notices(flatGroundNotice(session_.choices()));
            out.notices(result.notices);
            out.showPreview = result.throughPreview;
        });
        return out.toVal();
    }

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
        const DesignSession& s = session_;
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
        out.set("canUndo", history_.canUndo());
        out.set("canRedo", history_.canRedo());
        const ChoiceLists& lists = s.choices();
        const DesignView design = s.design();
        if (s.isLoaded()) {
            out.set("rideTypes", choiceList(lists.rideTypes, lists.ownRideType.has_value(), rideTypeName));
            out.set("rideType", selectedIndex(lists.rideTypes, design.rideType()));
            out.set("vehicles", choiceList(lists.vehicles, lists.ownVehicle.has_value(), vehicleName));
            out.set("vehicle", selectedIndex(lists.vehicles, design.vehicleType()));
            out.set("modes", choiceList(lists.modes, lists.ownMode.has_value(), opModeName));
            out.set("mode", selectedIndex(lists.modes, design.operatingMode()));
        }
        return out;
    }

    val chooseRideType(int index)
    {
        return choose(session_.choices().rideTypes, index, &DesignSession::chooseRideType);
    }
    val chooseVehicle(int index) { return choose(session_.choices().vehicles, index, &DesignSession::chooseVehicle); }
    val chooseMode(int index) { return choose(session_.choices().modes, index, &DesignSession::chooseMode); }

    val mirror()
    {
        return edit([this](Outcome& out) {
            out.status = std::string();
            const CommandResult result = session_.mirror();
            if (!result.done)
                out.dialog("message", result.message);
            else
                out.status = result.message;
        });
    }

    val convertToOriginal()
    {
        return edit([this](Outcome& out) {
            const CommandResult result = session_.convertToOriginal();
            // A ride the original game lacks is refused, a train it lacks is
            // replaced: either way the player is told.
            const std::string& said = result.done ? result.notice : result.message;
            if (!said.empty())
                out.notices({said});
            if (result.done)
                out.status = convertedStatus(session_);
        });
    }

    val makeHighSpeed()
    {
        return edit([this](Outcome& out) { out.commandDone(session_.makeHighSpeed()); });
    }

    // Several steps at once (Page Up, Page Down) are one change to undo.
    val stepSpeed(int steps)
    {
        return edit([this, steps](Outcome& out) {
            for (int i = 0; i < std::abs(steps); ++i)
                if (!out.commandDone(steps > 0 ? session_.increaseSpeed() : session_.decreaseSpeed()))
                    return;
        });
    }

    // A picture the browser decoded, as RGBA rows from the top; transparent
    // pixels are laid over black as the PNG reader lays them.
    val importPreviewPixels(int width, int height, const val& rgba, const std::string& pictureName)
    {
        return edit([&](Outcome& out) {
            const std::vector<std::uint8_t> pixels = bytesFrom(rgba);
            if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height) * 4)
                throw std::runtime_error("Cannot read the picture " + pictureName);
            RgbImage rgb;
            rgb.width = width;
            rgb.height = height;
            rgb.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
            for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
                const unsigned alpha = pixels[i * 4 + 3];
                for (int c = 0; c < 3; ++c)
                    rgb.rgb[i * 3 + std::size_t(c)] = std::uint8_t((pixels[i * 4 + std::size_t(c)] * alpha + 127) / 255);
            }
            const std::vector<std::uint8_t> preview = previewFileFor(previewPictureFrom(rgb, PreviewImportOptions{}));
            if (!out.commandDone(session_.replacePreview(preview)))
                return;
            out.status = previewImportedStatus(pictureName);
            out.showPreview = true;
        });
    }

    val drawPreviewFromTrack(int view)
    {
        return edit([this, view](Outcome& out) {
            const CommandResult result = session_.drawPreviewFromTrack(view);
            if (!result.done) {
                out.dialog("message", result.message);
                return;
            }
            out.status = std::string(PreviewDrawnStatus);
            out.showPreview = true;
        });
    }

    val undo() { return step(&DesignHistory::undo); }
    val redo() { return step(&DesignHistory::redo); }

    // The files Save gives: the design under its own name and, when it has
    // one, its preview under the name the preview beside it has (or would
    // have). The page downloads them; the session counts them as saved.
    val save()
    {
        Outcome out;
        val files = val::array();
        run(out, [&] {
            const std::string path = session_.fileName();
            const SavePlan plan = session_.planSave(path);
            files.call<void>("push", file(fileNamePart(plan.designPath), plan.designFile));
            if (plan.previewPath) {
                files.call<void>("push", file(fileNamePart(*plan.previewPath), plan.previewFile));
            } else if (session_.hasPreview()) {
                const std::string existing = findCompanionPreview(path);
                const auto image = session_.previewFileImage();
                files.call<void>("push", file(fileNamePart(existing.empty() ? companionPreviewName(path) : existing),
                                              {image.begin(), image.end()}));
            }
            session_.markSaved(path);
            history_.clear();
            out.status = savedStatus(session_.fileName());
        });
        val result = out.toVal();
        result.set("files", files);
        return result;
    }

    // The preview as palette indexes; an empty picture before one exists.
    val previewPicture() const { return picture(session_.previewPicture()); }

    val trackPicture(int width, int height, int view) const
    {
        return picture(renderTrack(session_.design(), width, height, view));
    }

    val planPicture(int width, int height) const
    {
        const RgbPicture plan = drawPlan(walkTrack(session_.design()), width, height);
        val out = val::object();
        out.set("width", plan.width);
        out.set("height", plan.height);
        out.set("rgb", bytesOf(plan.rgb));
        return out;
    }

    // "Closed circuit, 5 x 3 tiles, level", as the window's status line shows it.
    std::string circuitText() const
    {
        if (!session_.isLoaded())
            return {};
        std::string text = circuitSummary(walkTrack(session_.design()));
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = char(text[0] - 'a' + 'A');
        return text;
    }

    val statisticsLines(const std::string& decimalSeparator) const
    {
        val lines = val::array();
        if (!session_.isLoaded())
            return lines;
        for (const std::string& line : statisticsViewLines(session_, decimalSeparator))
            lines.call<void>("push", line);
        return lines;
    }

    std::string exportPreviewName() const { return withoutExtension(fileNamePart(session_.fileName())) + ".png"; }

private:
    void run(Outcome& out, const std::function<void()>& body)
    {
        try {
            body();
        } catch (const FileError& e) {
            out.dialog("error", e.message());
        } catch (const std::exception& e) {
            out.dialog("error", std::string(e.what()) + ".");
        }
    }

    template <typename F>
    val edit(F&& body)
    {
        Outcome out;
        history_.begin(session_);
        run(out, [&] { body(out); });
        // A change the command had nothing to say about still ends what the
        // status line said before it ("NAME saved" is no longer true).
        if (history_.finish(session_) && !out.status)
            out.status = std::string();
        return out.toVal();
    }

    val choose(std::span<const std::uint8_t> list, int index, CommandResult (DesignSession::*command)(std::uint8_t))
    {
        const auto codes = listedCodes(list);
        if (index < 0 || index >= int(codes.size()))
            return Outcome().toVal();
        const std::uint8_t code = codes[std::size_t(index)];
        return edit([this, code, command](Outcome& out) { out.commandDone((session_.*command)(code)); });
    }

    val step(void (DesignHistory::*move)(DesignSession&))
    {
        Outcome out;
        run(out, [&] {
            (history_.*move)(session_);
            // What the status line said belongs to the step just undone or redone.
            out.status = std::string();
        });
        return out.toVal();
    }

    static val file(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        val f = val::object();
        f.set("name", name);
        f.set("bytes", bytesOf(bytes));
        return f;
    }

    static val picture(const IndexedPicture& p)
    {
        val out = val::object();
        out.set("width", p.width());
        out.set("height", p.height());
        out.set("pixels", bytesOf(p.pixels()));
        return out;
    }

    DesignSession session_;
    DesignHistory history_;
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
        .function("chooseRideType", &WebSession::chooseRideType)
        .function("chooseVehicle", &WebSession::chooseVehicle)
        .function("chooseMode", &WebSession::chooseMode)
        .function("mirror", &WebSession::mirror)
        .function("convertToOriginal", &WebSession::convertToOriginal)
        .function("makeHighSpeed", &WebSession::makeHighSpeed)
        .function("stepSpeed", &WebSession::stepSpeed)
        .function("importPreviewPixels", &WebSession::importPreviewPixels)
        .function("drawPreviewFromTrack", &WebSession::drawPreviewFromTrack)
        .function("undo", &WebSession::undo)
        .function("redo", &WebSession::redo)
        .function("save", &WebSession::save)
        .function("previewPicture", &WebSession::previewPicture)
        .function("trackPicture", &WebSession::trackPicture)
        .function("planPicture", &WebSession::planPicture)
        .function("circuitText", &WebSession::circuitText)
        .function("statisticsLines", &WebSession::statisticsLines)
        .function("exportPreviewName", &WebSession::exportPreviewName)
        .class_function("tooLargeText", &WebSession::tooLargeText);
    emscripten::function("gamePalette", &gamePalette);
    emscripten::function("previewSize", &previewSize);
}

} // namespace rw::web
