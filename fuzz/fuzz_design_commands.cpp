// Arbitrary files opened and edited through the design session, the one way
// both fronts open, change and save a design. After every step the target
// checks what a player relies on: a refused file leaves the session as it
// was, a command either does what it says or is refused and changes nothing,
// the commands that come in pairs undo each other, and the file a save would
// write reads back as the design on screen.
//
// Input layout, every byte optional (missing ones read as 0):
//   setup      bit 0  the file part is a decoded design, encoded here first
//                     (so that most inputs reach an opened design)
//              bit 1  open with a preview: the file part as its rows
//              bit 2  (with bit 0) pad the design to its layout's size
//              bit 3  (with bit 2) pad with end markers rather than zeros
//              bits 4-6  which file name, 7 = one spelled by the bytes below
//              bit 7  (with bit 0) mark the design as the expansion layout,
//                     so that converting it has something to do
//   [length, characters...]   the spelled file name, when chosen
//   count      low 4 bits: how many commands
//   commands   two bytes each: operation, argument
//   file part  the rest

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_view.h"
#include "design/track_codec.h"
#include "design/track_design.h"
#include "fuzz/mirror_check.h"
#include "fuzz/property_check.h"
#include "platform/indexed_picture.h"
#include "preview/preview_image.h"
#include "preview/preview_row.h"
#include "preview/track_preview.h"
#include "rules/choice_lists.h"
#include "rules/game_codes.h"
#include "rules/game_editions.h"
#include "rules/ride_type_choices.h"
#include "design/design_file.h"
#include "session/design_session.h"
#include "track/track_walk.h"
#include "transforms/track_mirror.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rw_fuzz::isReflection;
using rw_fuzz::Input;
using rw_fuzz::sameBytes;

// planSave looks beside the design for a preview to replace. A folder that
// does not exist keeps every run off the disk and its outcome independent of
// what happens to lie there.
constexpr std::string_view Folder = "/nonexistent-ridewright-fuzz/";

constexpr std::string_view Names[] = {
    "loop.TD4", "loopMirror.TD4", "Mirror.TD4", "loop.td4", "Designs\\loop.TD4", "C:loopMirror", "my.loop.TD4",
};
// Letters enough to spell the mirror suffix, extensions and Windows
// separators, but no "/": the name stays inside Folder.
constexpr std::string_view NameLetters = "Mirox.TD4\\:";

constexpr std::size_t ExpansionBlock = rw::ExpansionTrackDataStart - rw::OriginalTrackDataStart;

// Everything a front can see of a session.
struct State {
    Bytes design;
    std::string name;
    rw::ChoiceLists lists;
    bool loaded = false;
    bool mirrored = false;
    bool modified = false;
    bool hasPreview = false;
    // The file image: comparing it is cheap, decoding it at every step is not.
    Bytes preview;
};

State capture(const rw::DesignSession& session)
{
    State s;
    const auto bytes = session.design().bytes();
    s.design.assign(bytes.begin(), bytes.end());
    s.name = session.fileName();
    s.lists = session.choices();
    s.loaded = session.isLoaded();
    s.mirrored = session.isMirrored();
    s.modified = session.isModified();
    s.hasPreview = session.hasPreview();
    if (s.hasPreview)
        s.preview.assign(session.previewFileImage().begin(), session.previewFileImage().end());
    return s;
}

// The same picture: the same file image, or one that differs only in how
// its rows are written (mirroring writes them in their usual form).
bool samePreview(const Bytes& a, const Bytes& b)
{
    return a == b
        || (!a.empty() && !b.empty()
            && rw::TrackPreview::fromFile(a).picture() == rw::TrackPreview::fromFile(b).picture());
}

bool sameLists(const rw::ChoiceLists& a, const rw::ChoiceLists& b)
{
    return a.rideTypes == b.rideTypes && a.vehicles == b.vehicles && a.modes == b.modes
        && a.flatGround == b.flatGround && a.ownRideType == b.ownRideType && a.ownVehicle == b.ownVehicle
        && a.ownMode == b.ownMode;
}

// Equal in everything a front shows; when not, says where, for the report
// of the claim that fails next.
bool same(const State& a, const State& b)
{
    const char* differs = a.design != b.design         ? "the design bytes"
                        : a.name != b.name             ? "the file name"
                        : !sameLists(a.lists, b.lists) ? "the choice lists"
                        : a.loaded != b.loaded         ? "whether a design is open"
                        : a.mirrored != b.mirrored     ? "whether it is mirrored"
                        : a.modified != b.modified     ? "whether it is modified"
                        : a.hasPreview != b.hasPreview ? "whether it has a preview"
                        : !samePreview(a.preview, b.preview) ? "the preview picture"
                                                       : nullptr;
    if (differs)
        std::fprintf(stderr, "the sessions differ in %s (names \"%s\" and \"%s\")\n", differs, a.name.c_str(),
                     b.name.c_str());
    return differs == nullptr;
}

// A change to the design's contents keeps its name, its hand and its
// preview.
bool sameFileAndHand(const State& before, const State& after)
{
    return after.name == before.name && after.mirrored == before.mirrored && samePreview(after.preview, before.preview);
}

// A refused command says why and leaves everything as it was.
void requireRefusedUnchanged(const rw::CommandResult& result, const State& before, const rw::DesignSession& session)
{
    RW_REQUIRE(!result.message.empty() && result.changes == rw::NothingChanged);
    RW_REQUIRE(same(before, capture(session)));
}

// A name the mirror suffix can be taken off again: its file-name part is
// more than an extension. Mirroring ".TD4" gives "Mirror.TD4", and taking
// the suffix off that would leave no name at all, so it gains a second one.
// Folders are as the system reads them: "/" here, "\\" and ":" too on Windows.
bool hasStem(const std::string& path)
{
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.find_last_of('/');
#endif
    const std::string part = path.substr(separator == std::string::npos ? 0 : separator + 1);
    const std::size_t dot = part.rfind('.');
    return (dot == std::string::npos ? part.size() : dot) > 0;
}

// Same length, and equal everywhere but at the given offsets.
bool sameExcept(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                std::initializer_list<std::size_t> allowed)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && std::find(allowed.begin(), allowed.end(), i) == allowed.end())
            return false;
    return true;
}

// A value the rules have settled: one its list offers, or, where the list
// offers nothing (a maze's vehicles), 0 or the game's own byte.
bool settled(std::span<const std::uint8_t> list, std::uint8_t value)
{
    // A maze lists no vehicles but keeps the game's byte all the same.
    return rw::isListed(list, value) || (rw::listedCodes(list).empty() && (value == 0 || rw::vehicleEdition(value)));
}

std::uint8_t codeFor(std::span<const std::uint8_t> list, std::uint8_t operation, std::uint8_t argument)
{
    // Mostly a code the list offers; with the top bit, any code at all.
    const auto codes = rw::listedCodes(list);
    if ((operation & 0x80) || codes.empty())
        return argument;
    return codes[argument % codes.size()];
}

// The file a save writes reads back as the design, under the trailer the
// original game accepts, and a preview goes with it exactly when it has
// been turned.
void requireSaveMatches(const rw::DesignSession& session)
{
    const Bytes file = session.designFile();
    const auto design = session.design().bytes();
    const std::optional<Bytes> decoded = rw::decodeTrackBytes(file, rw::MaxDecodedDesignSize);
    RW_REQUIRE(decoded && sameBytes(*decoded, design));
    RW_REQUIRE(rw::checksumEdition(file) == rw::ChecksumEdition::Original);

    const rw::SavePlan plan = session.planSave(session.fileName());
    RW_REQUIRE(plan.designPath == session.fileName());
    RW_REQUIRE(plan.designFile == file);
    const bool withPreview = session.hasPreview() && session.isMirrored();
    RW_REQUIRE(plan.previewPath.has_value() == withPreview);
    if (withPreview) {
        RW_REQUIRE(!plan.previewExists);
        RW_REQUIRE(plan.previewFile.size() == rw::PreviewFileSize);
        RW_REQUIRE(sameBytes(plan.previewFile, session.previewFileImage()));
    } else {
        RW_REQUIRE(plan.previewFile.empty());
    }
}

void chooseRideType(rw::DesignSession& session, std::uint8_t code)
{
    const State before = capture(session);
    const bool offered = rw::isListed(before.lists.rideTypes, code);
    const rw::CommandResult result = session.chooseRideType(code);
    RW_REQUIRE(result.done == offered);
    if (!offered) {
        requireRefusedUnchanged(result, before, session);
        return;
    }
    const State after = capture(session);
    const rw::DesignView design(after.design);
    if (code == rw::DesignView(before.design).rideType()) {
        RW_REQUIRE(result.changes == rw::NothingChanged && same(before, after));
        return;
    }
    RW_REQUIRE(design.rideType() == code);
    RW_REQUIRE(!after.lists.ownVehicle || after.lists.ownVehicle == design.vehicleType());
    RW_REQUIRE(sameExcept(before.design, after.design,
                          {rw::offset::RideType, rw::offset::VehicleType, rw::offset::OperatingMode}));
    RW_REQUIRE(after.lists.rideTypes == before.lists.rideTypes && after.lists.flatGround == before.lists.flatGround);
    RW_REQUIRE(settled(after.lists.vehicles, design.vehicleType()));
    RW_REQUIRE(settled(after.lists.modes, design.operatingMode()));
    // Only opening keeps a maze's vehicle byte: a maze picked has none.
    RW_REQUIRE(code != rw::ride::HedgeMaze || design.vehicleType() == 0);
    RW_REQUIRE(sameFileAndHand(before, after));
}

void chooseVehicle(rw::DesignSession& session, std::uint8_t code)
{
    const State before = capture(session);
    const bool offered = rw::isListed(before.lists.vehicles, code);
    const rw::CommandResult result = session.chooseVehicle(code);
    RW_REQUIRE(result.done == offered);
    if (!offered) {
        requireRefusedUnchanged(result, before, session);
        return;
    }
    const State after = capture(session);
    const rw::DesignView design(after.design);
    RW_REQUIRE(design.vehicleType() == code);
    RW_REQUIRE(sameExcept(before.design, after.design, {rw::offset::VehicleType, rw::offset::OperatingMode}));
    RW_REQUIRE(after.lists.rideTypes == before.lists.rideTypes && after.lists.vehicles == before.lists.vehicles);
    RW_REQUIRE(settled(after.lists.modes, design.operatingMode()));
    RW_REQUIRE(sameFileAndHand(before, after));
}

void chooseMode(rw::DesignSession& session, std::uint8_t code)
{
    const State before = capture(session);
    const bool offered = rw::isListed(before.lists.modes, code);
    const rw::CommandResult result = session.chooseMode(code);
    RW_REQUIRE(result.done == offered);
    if (!offered) {
        requireRefusedUnchanged(result, before, session);
        return;
    }
    const State after = capture(session);
    RW_REQUIRE(rw::DesignView(after.design).operatingMode() == code);
    RW_REQUIRE(sameExcept(before.design, after.design, {rw::offset::OperatingMode}));
    RW_REQUIRE(sameLists(after.lists, before.lists));
    RW_REQUIRE(sameFileAndHand(before, after));
}

void mirror(rw::DesignSession& session, std::uint8_t argument)
{
    const State before = capture(session);
    const rw::DesignView old(before.design);
    // Each piece's mirror is the geometry's, whether or not this track may
    // be mirrored: a wrong partner is what makes a refusal.
    for (const rw::TrackElement& element : old.elements())
        rw_fuzz::requireGeometryMirror(element.code, rw::mirrorElementCode(element.code));
    const rw::CommandResult first = session.mirror();
    // A maze is refused, and so is a track the mirror would take from a ride
    // or give to one; either way with a word, and nothing changes.
    const bool maze = old.rideType() == rw::ride::HedgeMaze;
    RW_REQUIRE(!maze || !first.done);
    if (!first.done) {
        RW_REQUIRE(maze || !rw::mirrorRefusal(old).empty());
        RW_REQUIRE(!first.message.empty());
        RW_REQUIRE(same(before, capture(session)));
        return;
    }
    const State once = capture(session);
    // The same ride types take the mirror image, and a closed circuit stays
    // closed.
    rw::RideTypeChoiceList rideTypes, mirroredRideTypes;
    rw::buildRideTypeChoices(old, rideTypes);
    rw::buildRideTypeChoices(rw::DesignView(once.design), mirroredRideTypes);
    RW_REQUIRE(rideTypes == mirroredRideTypes);
    RW_REQUIRE(!rw::walkTrack(old).closed || rw::walkTrack(rw::DesignView(once.design)).closed);
    RW_REQUIRE(once.mirrored != before.mirrored);
    RW_REQUIRE(once.name != before.name);
    RW_REQUIRE(sameLists(once.lists, before.lists));
    // Only the element codes turn: their flags, the head and whatever lies
    // behind the end marker stay as they were.
    RW_REQUIRE(once.design.size() == before.design.size());
    std::vector<bool> isCode(before.design.size());
    for (auto it = old.elements().begin(); it != old.elements().end(); ++it)
        isCode[it.offset()] = true;
    for (std::size_t i = 0; i < before.design.size(); ++i)
        RW_REQUIRE(isCode[i] || once.design[i] == before.design[i]);
    // Each code becomes its own partner, wherever it stands in the list.
    for (auto it = old.elements().begin(); it != old.elements().end(); ++it)
        rw_fuzz::requireGeometryMirror((*it).code, once.design[it.offset()]);
    RW_REQUIRE(once.hasPreview == before.hasPreview);
    RW_REQUIRE(once.preview.empty() == before.preview.empty());
    if (!once.preview.empty())
        RW_REQUIRE(isReflection(rw::TrackPreview::fromFile(once.preview).picture(),
                                rw::TrackPreview::fromFile(before.preview).picture()));

    // Twice is nothing at all: every byte, the name, the preview. Only a
    // name that is all extension keeps a suffix (see hasStem).
    RW_REQUIRE(session.mirror().done);
    State twice = capture(session);
    if (!hasStem(before.name))
        twice.name = before.name;
    RW_REQUIRE(same(before, twice));

    if (argument & 1) // leave it turned for the steps that follow
        RW_REQUIRE(session.mirror().done);
}

void convertToOriginal(rw::DesignSession& session)
{
    const State before = capture(session);
    const rw::DesignView old(before.design);
    const rw::CommandResult result = session.convertToOriginal();
    // The original game's ride types convert; another is refused with a word.
    const bool originalRide = rw::rideTypeEdition(old.rideType()) == rw::GameEdition::Original;
    RW_REQUIRE(!result.done || (old.isExpansionLayout() && originalRide));
    RW_REQUIRE(result.done || !old.isExpansionLayout() || !originalRide || !result.message.empty());
    if (!result.done) {
        RW_REQUIRE(same(before, capture(session)));
        return;
    }
    const State after = capture(session);
    const rw::DesignView converted(after.design);
    RW_REQUIRE(after.design.size() == rw::OriginalDesignSize);
    RW_REQUIRE((converted.flags() & 0x0C) == 0); // the original game's generation
    // The head keeps its fields (three unused bytes, 32 to 34, take values
    // from the dropped block); the track moves up by the expansion's block.
    // The vehicle is replaced, with a word, when the original game lacks it.
    for (std::size_t i = 0; i < rw::OriginalTrackDataStart; ++i)
        if (i != rw::offset::DesignFlags && i != rw::offset::VehicleType && (i < 32 || i > 34))
            RW_REQUIRE(converted.byte(i) == old.byte(i));
    for (std::size_t i = rw::OriginalTrackDataStart; i < rw::OriginalDesignSize; ++i)
        RW_REQUIRE(converted.byte(i) == old.byte(i + ExpansionBlock));
    RW_REQUIRE(rw::earliestEdition(converted).edition == rw::GameEdition::Original);
    // The mode stays (the head's bytes above include it) and its list still
    // offers it; no entry of a later edition's ride or train is left to pick.
    RW_REQUIRE(rw::isListed(after.lists.modes, converted.operatingMode()));
    RW_REQUIRE(!after.lists.ownRideType
               || rw::rideTypeEdition(*after.lists.ownRideType) == rw::GameEdition::Original);
    RW_REQUIRE(!after.lists.ownVehicle || rw::vehicleEdition(*after.lists.ownVehicle) == rw::GameEdition::Original);
    RW_REQUIRE(after.lists.rideTypes == before.lists.rideTypes
               || (before.lists.ownRideType && !after.lists.ownRideType
                   && sameBytes(rw::listedCodes(after.lists.rideTypes), rw::listedCodes(before.lists.rideTypes).subspan(1))));
    if (converted.vehicleType() == old.vehicleType()) {
        RW_REQUIRE(result.notice.empty());
        RW_REQUIRE(after.lists.modes == before.lists.modes && after.lists.ownMode == before.lists.ownMode);
        RW_REQUIRE(after.lists.vehicles == before.lists.vehicles
                   || (before.lists.ownVehicle && !after.lists.ownVehicle
                       && sameBytes(rw::listedCodes(after.lists.vehicles),
                                    rw::listedCodes(before.lists.vehicles).subspan(1))));
    } else {
        RW_REQUIRE(!result.notice.empty());
        RW_REQUIRE(rw::isListed(after.lists.vehicles, converted.vehicleType()) && !after.lists.ownVehicle);
    }
    RW_REQUIRE(sameFileAndHand(before, after));

    const rw::CommandResult again = session.convertToOriginal();
    RW_REQUIRE(!again.done && !again.message.empty());
    RW_REQUIRE(same(after, capture(session)));
}

// One speed step and its opposite, which must undo it unless the first
// stopped at its limit; with bit 0 of the argument the step is kept.
void stepSpeed(rw::DesignSession& session, bool faster, std::uint8_t argument)
{
    const auto step = [&](bool up) { return up ? session.increaseSpeed() : session.decreaseSpeed(); };
    const State before = capture(session);
    const std::uint8_t speed = rw::DesignView(before.design).speedSetting();
    const std::uint8_t limit = faster ? 255 : 0;

    const rw::CommandResult result = step(faster);
    RW_REQUIRE(result.done);
    const State after = capture(session);
    if (speed == limit) {
        RW_REQUIRE(result.changes == rw::NothingChanged);
        RW_REQUIRE(same(before, after));
        return;
    }
    RW_REQUIRE(rw::DesignView(after.design).speedSetting() == (faster ? speed + 1 : speed - 1));
    RW_REQUIRE(sameExcept(before.design, after.design, {rw::offset::SpeedSetting}));
    RW_REQUIRE(sameLists(after.lists, before.lists));

    RW_REQUIRE(step(!faster).done);
    RW_REQUIRE(same(before, capture(session)));
    if (argument & 1)
        RW_REQUIRE(step(faster).done);
}

void makeHighSpeed(rw::DesignSession& session)
{
    const State before = capture(session);
    const bool offered = rw::isListed(before.lists.ruleModes(), rw::mode::PoweredLaunch);
    const rw::CommandResult result = session.makeHighSpeed();
    RW_REQUIRE(result.done == offered);
    if (!offered) {
        RW_REQUIRE(same(before, capture(session)));
        return;
    }
    const State after = capture(session);
    const rw::DesignView design(after.design);
    RW_REQUIRE(design.operatingMode() == rw::mode::PoweredLaunch);
    RW_REQUIRE(design.speedSetting() == 255);
    RW_REQUIRE(sameExcept(before.design, after.design,
                          {rw::offset::VehicleType, rw::offset::OperatingMode, rw::offset::SpeedSetting}));
    RW_REQUIRE(after.lists.rideTypes == before.lists.rideTypes && after.lists.modes == before.lists.modes);
    RW_REQUIRE(settled(after.lists.vehicles, design.vehicleType()));
    RW_REQUIRE(sameFileAndHand(before, after));
}

void markSaved(rw::DesignSession& session, std::uint8_t argument)
{
    const State before = capture(session);
    const std::string path = (argument & 1) ? std::string(Folder) + "saved.TD4" : before.name;
    session.markSaved(path);
    const State after = capture(session);
    RW_REQUIRE(!after.modified && !after.mirrored && after.name == path);
    RW_REQUIRE(after.design == before.design && sameLists(after.lists, before.lists));
    RW_REQUIRE(samePreview(after.preview, before.preview));
}

// What a session that holds nothing answers: nothing is done.
void requireAllRefused(rw::DesignSession& session)
{
    const State empty = capture(session);
    const rw::CommandResult results[] = {
        session.chooseRideType(0), session.chooseVehicle(0), session.chooseMode(rw::mode::ContinuousCircuit),
        session.mirror(),          session.convertToOriginal(), session.increaseSpeed(),
        session.decreaseSpeed(),   session.makeHighSpeed(),
    };
    for (const rw::CommandResult& result : results)
        RW_REQUIRE(!result.done && !result.message.empty() && result.changes == rw::NothingChanged);
    RW_REQUIRE(same(empty, capture(session)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const std::uint8_t setup = input.next();
    std::string path(Folder);
    if (const unsigned which = (setup >> 4) & 7; which < std::size(Names)) {
        path += Names[which];
    } else {
        const unsigned length = input.next() % 24;
        for (unsigned i = 0; i < length; ++i)
            path += NameLetters[input.next() % NameLetters.size()];
    }
    struct Command {
        std::uint8_t operation;
        std::uint8_t argument;
    };
    std::vector<Command> commands(input.next() & 0x0F);
    for (Command& command : commands)
        command = {input.next(), input.next()};

    const std::span<const std::uint8_t> part = input.rest();
    Bytes file(part.begin(), part.end());
    if (setup & 1) {
        Bytes design = std::move(file);
        if (setup & 0x80) {
            if (design.size() <= rw::offset::DesignFlags)
                design.resize(rw::offset::DesignFlags + 1);
            design[rw::offset::DesignFlags] |= rw::ExpansionFormatBit;
        }
        if (setup & 4) {
            const std::size_t full = rw::DesignView(design).isExpansionLayout() ? rw::ExpansionDesignSize
                                                                                : rw::OriginalDesignSize;
            if (design.size() < full)
                design.resize(full, (setup & 8) ? rw::TrackEndMarker : 0);
        }
        file = rw::encodeDesignFile(design);
    }
    std::optional<rw::PreviewSource> preview;
    if (setup & 2) {
        // Nothing reads the row offset table, so the file part goes straight
        // into the rows: even a few bytes give a picture that is not blank.
        Bytes rows(rw::PreviewRowTableSize, 0);
        rows.insert(rows.end(), part.begin(), part.end());
        preview = rw::PreviewSource{path + ".TP4", std::move(rows)};
    }

    rw::DesignSession session;
    const rw::OpenResult opened = session.open(path, file, preview);
    const rw::DesignFileCheck check = rw::checkDesignFile(file);
    RW_REQUIRE(opened.opened == (check.kind == rw::DesignFileKind::Design));

    if (!opened.opened) {
        // Refused: the session is the fresh one it was, and holds nothing to
        // run a command on.
        RW_REQUIRE(!opened.refusal.empty() && opened.notices.empty());
        RW_REQUIRE(same(capture(session), capture(rw::DesignSession())));
        RW_REQUIRE(!session.isLoaded() && session.fileName().empty() && session.design().size() == 0);
        requireAllRefused(session);
        return 0;
    }

    // Opened: unmodified, and the design is the file's, with at most the
    // vehicle and the mode corrected to what the lists offer.
    RW_REQUIRE(opened.refusal.empty());
    RW_REQUIRE(session.isLoaded() && !session.isModified() && !session.isMirrored());
    RW_REQUIRE(session.fileName() == path);
    RW_REQUIRE(session.hasPreview() == preview.has_value());
    RW_REQUIRE(sameExcept(check.design, session.design().bytes(),
                          {rw::offset::VehicleType, rw::offset::OperatingMode}));
    RW_REQUIRE(settled(session.choices().vehicles, session.design().vehicleType()));
    RW_REQUIRE(settled(session.choices().modes, session.design().operatingMode()));
    // What an edition of the game wrote is never replaced.
    const rw::DesignView stored(check.design);
    RW_REQUIRE(!rw::vehicleEdition(stored.vehicleType()) || session.design().vehicleType() == stored.vehicleType());
    RW_REQUIRE(!rw::isGameMode(stored.operatingMode()) || session.design().operatingMode() == stored.operatingMode());
    requireSaveMatches(session);
    {
        // Saved straight away and opened again, nothing moves.
        rw::DesignSession reopened;
        RW_REQUIRE(reopened.open(path, session.designFile()).opened);
        RW_REQUIRE(sameBytes(reopened.design().bytes(), session.design().bytes()));
        RW_REQUIRE(sameLists(reopened.choices(), session.choices()));
        RW_REQUIRE(!reopened.isModified());
    }

    for (const Command& command : commands) {
        const rw::ChoiceLists& lists = session.choices();
        switch (command.operation % 9) {
        case 0:
            chooseRideType(session, codeFor(lists.rideTypes, command.operation, command.argument));
            break;
        case 1:
            chooseVehicle(session, codeFor(lists.vehicles, command.operation, command.argument));
            break;
        case 2:
            chooseMode(session, codeFor(lists.modes, command.operation, command.argument));
            break;
        case 3:
            mirror(session, command.argument);
            break;
        case 4:
            convertToOriginal(session);
            break;
        case 5:
            stepSpeed(session, true, command.argument);
            break;
        case 6:
            stepSpeed(session, false, command.argument);
            break;
        case 7:
            makeHighSpeed(session);
            break;
        case 8:
            markSaved(session, command.argument);
            break;
        }
        RW_REQUIRE(session.isLoaded());
        requireSaveMatches(session);
    }

    // A refused file changes nothing, its preview included.
    const State last = capture(session);
    const rw::OpenResult refused = session.open(path, {}, rw::PreviewSource{path + ".TP4", Bytes(16, 7)});
    RW_REQUIRE(!refused.opened && !refused.refusal.empty());
    RW_REQUIRE(same(last, capture(session)));

    // What a save writes opens again as the same design: the corrections
    // opening makes have nothing left to correct after the commands.
    rw::DesignSession reopened;
    RW_REQUIRE(reopened.open(path, session.designFile()).opened);
    RW_REQUIRE(sameBytes(session.design().bytes(), reopened.design().bytes()));
    return 0;
}
