// Arbitrary designs edited through the design document, as the window and
// the page edit them: they show only what its replies say, so after every
// reply the target checks that a front playing it is left showing the truth.
// A refused command says why and changes nothing; whatever changed is named
// in a refresh, so no list, caption or picture is left stale; a change is one
// step to undo, and undo and redo bring back exactly the two sides of it; the
// question before dropping changes is asked exactly when there are some.
//
// Input layout, every byte optional (missing ones read as 0):
//   setup      bit 0  the file part is a decoded design, encoded here first
//              bit 1  open with a preview: the file part as its rows
//              bit 2  (with bit 0) mark the design as the expansion layout
//   count      how many commands (low 5 bits)
//   commands   two bytes each: operation, argument
//   file part  the rest

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/track_codec.h"
#include "design/track_design.h"
#include "fuzz/property_check.h"
#include "preview/preview_image.h"
#include "session/design_document.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rw_fuzz::Input;
using rw_fuzz::sameBytes;

// Save looks beside the design for a preview to replace: a folder that does
// not exist keeps every run off the disk.
const std::string Path = "/nonexistent-ridewright-fuzz/loop.TD4";

// What a front shows of the document, piece by piece.
struct Shown {
    Bytes design;
    std::string name;
    rw::ChoiceLists lists;
    bool mirrored = false;
    bool modified = false;
    Bytes preview;
    // Whether a save would write the preview too: a picture made the preview
    // again, pixel for pixel, still changes what a save writes.
    bool savesPreview = false;
};

Shown capture(const rw::DesignDocument& doc)
{
    const rw::DesignSession& s = doc.session();
    Shown out;
    out.design.assign(s.design().bytes().begin(), s.design().bytes().end());
    out.name = s.fileName();
    out.lists = s.choices();
    out.mirrored = s.isMirrored();
    out.modified = s.isLoaded() && s.isModified();
    if (s.hasPreview())
        out.preview.assign(s.previewFileImage().begin(), s.previewFileImage().end());
    out.savesPreview = s.isLoaded() && s.planSave(s.fileName()).previewPath.has_value();
    return out;
}

bool sameLists(const rw::ChoiceLists& a, const rw::ChoiceLists& b)
{
    return a.rideTypes == b.rideTypes && a.vehicles == b.vehicles && a.modes == b.modes
        && a.ownRideType == b.ownRideType && a.ownVehicle == b.ownVehicle && a.ownMode == b.ownMode;
}

bool same(const Shown& a, const Shown& b)
{
    return a.design == b.design && a.name == b.name && sameLists(a.lists, b.lists) && a.mirrored == b.mirrored
        && a.modified == b.modified && a.preview == b.preview && a.savesPreview == b.savesPreview;
}

// Every piece that differs is one the reply tells the front to refresh.
void requireNamed(const Shown& before, const Shown& after, const rw::Reply& reply)
{
    const unsigned changes = reply.changes();
    RW_REQUIRE(before.design == after.design || (changes & rw::DesignChanged));
    RW_REQUIRE(before.mirrored == after.mirrored || (changes & rw::DesignChanged));
    RW_REQUIRE(before.name == after.name || (changes & rw::NameChanged));
    RW_REQUIRE(before.preview == after.preview || (changes & rw::PreviewChanged));
    RW_REQUIRE(before.lists.rideTypes == after.lists.rideTypes || (changes & rw::RideTypeListChanged));
    RW_REQUIRE(before.lists.ownRideType == after.lists.ownRideType || (changes & rw::RideTypeListChanged));
    RW_REQUIRE(before.lists.vehicles == after.lists.vehicles || (changes & rw::VehicleListChanged));
    RW_REQUIRE(before.lists.ownVehicle == after.lists.ownVehicle || (changes & rw::VehicleListChanged));
    RW_REQUIRE(before.lists.modes == after.lists.modes || (changes & rw::ModeListChanged));
    RW_REQUIRE(before.lists.ownMode == after.lists.ownMode || (changes & rw::ModeListChanged));
}

bool hasBox(const rw::Reply& reply)
{
    for (const rw::ReplyStep& step : reply.steps)
        if (step.kind == rw::ReplyStep::Kind::Box && !step.text.empty())
            return true;
    return false;
}

rw::RgbaImage pixelsFrom(std::uint8_t argument, std::span<const std::uint8_t> bytes)
{
    rw::RgbaImage image;
    image.width = 1 + argument % 7;
    image.height = 1 + (argument >> 3) % 7;
    const std::size_t size = std::size_t(image.width) * std::size_t(image.height) * 4;
    // A few pictures whose pixels do not fill their size, to be refused.
    image.rgba.resize(argument >= 0xF0 ? size - 1 : size);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = bytes.empty() ? std::uint8_t(i * 37) : bytes[i % bytes.size()];
    return image;
}

// A command that edits: checked for refusals, refreshes and its undo step.
template <typename Command>
void edit(rw::DesignDocument& doc, Command&& command)
{
    const Shown before = capture(doc);
    const bool couldUndo = doc.canUndo();
    const rw::Reply reply = command();
    const Shown after = capture(doc);
    RW_REQUIRE(!reply.question);
    if (!reply.done) {
        RW_REQUIRE(hasBox(reply));
        RW_REQUIRE(same(before, after));
        return;
    }
    requireNamed(before, after, reply);
    const bool changed = before.design != after.design || before.name != after.name
                      || before.preview != after.preview || before.mirrored != after.mirrored
                      || before.savesPreview != after.savesPreview;
    if (!changed) {
        RW_REQUIRE(doc.canUndo() == couldUndo);
        return;
    }
    RW_REQUIRE(doc.canUndo() && !doc.canRedo());
    // The status line no longer says what it said before the change.
    RW_REQUIRE(reply.setsStatus());
    const rw::Reply undone = doc.undo();
    RW_REQUIRE(undone.done && same(before, capture(doc)));
    requireNamed(after, before, undone);
    const rw::Reply redone = doc.redo();
    RW_REQUIRE(redone.done && same(after, capture(doc)));
    requireNamed(before, after, redone);
}

void run(rw::DesignDocument& doc, std::uint8_t operation, std::uint8_t argument, std::span<const std::uint8_t> rest)
{
    const int index = (operation & 0x80) ? int(std::int8_t(argument)) : argument % 8;
    switch (operation % 14) {
    case 0: edit(doc, [&] { return doc.chooseRideTypeAt(index); }); break;
    case 1: edit(doc, [&] { return doc.chooseVehicleAt(index); }); break;
    case 2: edit(doc, [&] { return doc.chooseModeAt(index); }); break;
    case 3: edit(doc, [&] { return doc.mirror(); }); break;
    case 4: edit(doc, [&] { return doc.convertToOriginal(); }); break;
    case 5: edit(doc, [&] { return doc.makeHighSpeed(); }); break;
    case 6: edit(doc, [&] { return doc.stepSpeed(int(std::int8_t(argument)) % 24); }); break;
    case 7:
        edit(doc, [&] {
            const rw::PreviewImportOptions options{(argument & 0x40) ? rw::PreviewFitting::Fill : rw::PreviewFitting::Fit,
                                                   (argument & 0x20) != 0};
            return doc.importPreview(pixelsFrom(argument, rest), "picture.png", options);
        });
        break;
    case 8:
        // Drawing is the slow step: only now and then.
        if (argument < 16)
            edit(doc, [&] { return doc.drawPreviewFromTrack(argument); });
        break;
    case 9:
    case 10: {
        const Shown before = capture(doc);
        const bool could = operation % 14 == 9 ? doc.canUndo() : doc.canRedo();
        const rw::Reply reply = operation % 14 == 9 ? doc.undo() : doc.redo();
        if (!could)
            RW_REQUIRE(same(before, capture(doc)));
        requireNamed(before, capture(doc), reply);
        break;
    }
    case 11: {
        // Saving into files is what the page does: afterwards nothing is
        // unsaved and the design file reads back as the design shown.
        std::vector<rw::FileImage> files;
        const Shown before = capture(doc);
        const rw::Reply reply = doc.saveInto(files);
        RW_REQUIRE(reply.done && !files.empty());
        RW_REQUIRE(!doc.session().isModified() && !doc.canUndo() && !doc.canRedo());
        const auto decoded = rw::decodeTrackBytes(files.front().bytes, rw::MaxDecodedDesignSize);
        RW_REQUIRE(decoded && sameBytes(*decoded, doc.session().design().bytes()));
        RW_REQUIRE(before.design == capture(doc).design);
        requireNamed(before, capture(doc), reply);
        break;
    }
    case 12: {
        // A save into a folder that is not there fails and keeps every change.
        const Shown before = capture(doc);
        const bool couldUndo = doc.canUndo();
        rw::Reply reply = doc.save(Path);
        // A track mirrored open is asked about first; Yes goes on to write.
        if (reply.question && reply.steps.empty())
            reply = doc.answer(true);
        RW_REQUIRE(!reply.done && hasBox(reply) && !reply.question);
        RW_REQUIRE(same(before, capture(doc)) && doc.canUndo() == couldUndo);
        break;
    }
    default: {
        // An answer with no question waiting is nothing.
        const Shown before = capture(doc);
        RW_REQUIRE(doc.answer(argument & 1).steps.empty());
        RW_REQUIRE(same(before, capture(doc)));
        break;
    }
    }
    RW_REQUIRE(doc.abandonQuestion().has_value() == doc.session().isModified());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t setup = in.next();
    const std::size_t count = in.next() & 0x1F;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> commands;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t operation = in.next();
        commands.emplace_back(operation, in.next());
    }
    const std::span<const std::uint8_t> rest = in.rest();

    Bytes file(rest.begin(), rest.end());
    if (setup & 1) {
        Bytes design(rest.begin(), rest.end());
        const std::size_t layout = (setup & 4) ? 8198 : 8058;
        if (design.size() < layout)
            design.resize(layout, 0);
        design[rw::offset::DesignFlags] = std::uint8_t((design[rw::offset::DesignFlags] & ~0x0C) | ((setup & 4) ? 0x04 : 0));
        file = rw::encodeTrackBytes(design);
    }
    std::optional<rw::PreviewSource> preview;
    if (setup & 2) {
        Bytes rows(rest.begin(), rest.end());
        rows.resize(rw::PreviewFileSize, 0);
        preview = rw::PreviewSource{"/nonexistent-ridewright-fuzz/loop.TP4", rows};
    }
    rw::DesignSession session;
    if (!session.open(Path, file, preview).opened)
        return 0;
    rw::DesignDocument doc(std::move(session));
    RW_REQUIRE(!doc.abandonQuestion() && !doc.canUndo());
    for (const auto& [operation, argument] : commands)
        run(doc, operation, argument, rest);
    return 0;
}
