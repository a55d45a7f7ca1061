#include "session/design_session.h"

#include <algorithm>

#include "design/track_codec.h"
#include "design/track_elements.h"
#include "design/track_fingerprint.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "plan/track_render.h"
#include "preview/preview_image.h"
#include "preview/preview_import.h"
#include "report/statistics_report.h"
#include "rules/game_codes.h"
#include "rules/game_editions.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "rules/vehicle_mode_choices.h"
#include "session/status_words.h"
#include "transforms/original_format.h"
#include "transforms/speed_setting.h"
#include "transforms/track_mirror.h"

namespace rw {

namespace {

const char* const MazeRefusal = "Sorry... unable to change Mazes";
const char* const NoDesignOpen = "No design is open";

CommandResult refused(std::string why) { return {.done = false, .message = std::move(why)}; }

// Opening replaces only what no edition of the game has, and the player
// hears of each replacement: the file said something this program cannot
// show or keep.
std::vector<std::string> unknownValueNotices(DesignView before, DesignView after)
{
    std::vector<std::string> notices;
    const auto code = [](unsigned value) { return "(code " + std::to_string(value) + ")"; };
    if (!rideTypeEdition(before.rideType()))
        notices.push_back("This design's ride type " + code(before.rideType())
                          + " is not one Ridewright knows; it is kept as it is.");
    if (!vehicleEdition(before.vehicleType()) && after.vehicleType() != before.vehicleType())
        notices.push_back("This design's vehicle " + code(before.vehicleType())
                          + " is not one Ridewright knows; saving will store " + vehicleName(after.vehicleType())
                          + " instead.");
    if (!isGameMode(before.operatingMode()) && after.operatingMode() != before.operatingMode())
        notices.push_back("This design's operating mode " + code(before.operatingMode())
                          + " is not one Ridewright knows; saving will store " + opModeName(after.operatingMode())
                          + " instead.");
    return notices;
}

// A ride type is named when the game has it; a code of none is given as such.
std::string rideTypeWords(std::uint8_t code)
{
    return rideTypeEdition(code) ? rideTypeName(code) : "ride type of code " + std::to_string(code);
}

// What a vehicle that conversion puts in is to the ride, so the player
// knows the ride keeps a vehicle of its own: "the original game's train for
// this ride". A coaster's vehicle is its train.
std::string replacementWords(std::uint8_t rideType, std::uint8_t vehicle)
{
    const bool coaster = rideTypeName(rideType).ends_with("Roller Coaster");
    if (originalVehicleMadeFor(vehicle, rideType))
        return std::string("the original game's ") + (coaster ? "train" : "vehicle") + " for this ride";
    // None was made for it (a stall): the first the ride may have stands in.
    return std::string("the first of the original game's ") + (coaster ? "trains" : "vehicles")
         + " that this ride takes";
}

} // namespace

DesignToOpen designToOpen(const std::string& path)
{
    if (!isPreviewFileName(path))
        return {.path = path};
    std::string design = findCompanionDesign(path);
    if (design.empty())
        return {.refusal = fileNamePart(path) + " is a preview picture; the design "
                         + fileNamePart(companionDesignName(path)) + " is not beside it.",
                .preview = path};
    return {.path = std::move(design), .preview = path};
}

OpenResult DesignSession::openFile(const std::string& requested)
{
    const DesignToOpen target = designToOpen(requested);
    if (target.path.empty()) {
        OpenResult refused;
        refused.refusal = target.refusal;
        return refused;
    }
    const std::string& path = target.path;
    const std::vector<std::uint8_t> file = readFileCapped(path, MaxInputFileSize);
    std::optional<PreviewSource> preview;
    std::string previewProblem;
    // The preview the player picked, in the spelling picked, even where
    // another spelling sits beside it too.
    const std::string companion = target.preview.empty() ? companionPreviewToRead(path) : target.preview;
    if (!companion.empty()) {
        try {
            preview = PreviewSource{.path = companion, .bytes = readFileCapped(companion, MaxInputFileSize)};
        } catch (const FileError& e) {
            previewProblem = std::string(e.what()) + ": " + e.reason() + ". The design opens without its preview.";
        }
    }
    OpenResult result = open(path, file, std::move(preview));
    if (result.opened && !previewProblem.empty())
        result.notices.push_back(previewProblem);
    result.throughPreview = result.opened && !target.preview.empty();
    return result;
}

std::vector<std::string> unknownCodeNotices(DesignView stored)
{
    const bool vehicleKnown = vehicleEdition(stored.vehicleType()).has_value();
    const bool modeKnown = isGameMode(stored.operatingMode());
    if (vehicleKnown && modeKnown)
        return unknownValueNotices(stored, stored);
    // Only a code no edition has is replaced, by the vehicle and mode steps.
    MemoryStream after{std::vector<std::uint8_t>(stored.bytes().begin(), stored.bytes().end())};
    ChoiceLists lists;
    applyCodeRules(after, lists);
    return unknownValueNotices(stored, after);
}

OpenResult checkForOpening(const std::string& path, std::span<const std::uint8_t> file)
{
    StoredDesign stored = readStoredDesign(path, file);
    OpenResult result;
    if (!stored.isDesign()) {
        result.refusal = std::move(stored.refusal);
        return result;
    }
    result.opened = true;
    result.notices = std::move(stored.notices);
    for (std::string& notice : unknownCodeNotices(DesignView(stored.check.design)))
        result.notices.push_back(std::move(notice));
    result.origin = designOrigin(stored.check);
    result.storedDesign = std::move(stored.check.design);
    return result;
}

OpenedFile readForOpening(const std::string& path, std::span<const std::uint8_t> file)
{
    OpenedFile opened;
    opened.result = checkForOpening(path, file);
    if (!opened.result.opened)
        return opened;
    opened.design = MemoryStream(std::vector<std::uint8_t>(opened.result.storedDesign));
    opened.lists = applyOpeningRules(opened.design, opened.result.origin);
    return opened;
}

OpenResult DesignSession::open(const std::string& path, std::span<const std::uint8_t> file,
                               std::optional<PreviewSource> preview)
{
    OpenedFile opened = readForOpening(path, file);
    if (!opened.result.opened)
        return std::move(opened.result);

    design_ = std::move(opened.design);
    lists_ = opened.lists;
    fileName_ = path;
    preview_.reset();
    if (preview)
        preview_ = TrackPreview::fromFile(preview->bytes);
    loaded_ = true;
    mirrored_ = false;
    previewReplaced_ = false;
    // The corrections opening makes are not changes of the player's.
    savedFingerprint_ = trackFingerprint(design_.bytes());
    origin_ = opened.result.origin;
    measuredTrack_ = trackElements(design());
    heldByGame_ = origin_ == DesignOrigin::SavedByGame ? *measuredTrack_ : std::vector<TrackElement>();
    return std::move(opened.result);
}

IndexedPicture DesignSession::previewPicture() const
{
    return preview_ ? preview_->picture() : IndexedPicture();
}

std::span<const std::uint8_t> DesignSession::previewFileImage() const
{
    return preview_ ? std::span<const std::uint8_t>(preview_->fileImage()) : std::span<const std::uint8_t>();
}

bool DesignSession::isModified() const
{
    return loaded_ && (previewReplaced_ || trackFingerprint(design_.bytes()) != savedFingerprint_);
}

bool DesignSession::sameAs(const DesignSession& other) const
{
    const auto a = design().bytes();
    const auto b = other.design().bytes();
    return std::equal(a.begin(), a.end(), b.begin(), b.end()) && fileName_ == other.fileName_
        && mirrored_ == other.mirrored_ && preview_ == other.preview_ && previewReplaced_ == other.previewReplaced_;
}

CommandResult DesignSession::replacePreview(std::span<const std::uint8_t> previewFile)
{
    if (!loaded_)
        return refused(NoDesignOpen);
    preview_ = TrackPreview::fromFile(previewFile);
    previewReplaced_ = true;
    return {.done = true, .changes = PreviewChanged};
}

CommandResult DesignSession::drawPreviewFromTrack(int view)
{
    if (!loaded_)
        return refused(NoDesignOpen);
    // Its hedges are not drawn: the picture would be the backdrop alone,
    // worse than no preview at all.
    if (isMaze())
        return refused(NoTrackToDraw);
    // The renderer draws in canonical palette indexes, so the picture goes
    // into the file as it is drawn, with nothing left to match.
    return replacePreview(previewFileFor(renderTrack(design(), PreviewWidth, PreviewHeight, view)));
}

bool DesignSession::isMaze() const { return design().rideType() == ride::HedgeMaze; }

bool DesignSession::showsSpeed() const { return !isMaze() && modeShowsSpeed(design().operatingMode()); }

// A powered launch the design came with is its own entry, not one the rules
// offer the ride: only the rules' modes let the command switch to it.
bool DesignSession::offersHighSpeed() const { return loaded_ && rw::offersHighSpeed(lists_.ruleModes()); }

bool DesignSession::canConvertToOriginal() const { return loaded_ && design().isExpansionLayout(); }

int DesignSession::speedMph() const { return byteToMph(design().speedSetting()); }

CommandResult DesignSession::chooseRideType(std::uint8_t code)
{
    if (!loaded_ || !isListed(lists_.rideTypes, code))
        return refused(rideTypeName(code) + " is not offered for this track");
    // Picking the ride type the design has changes nothing: the rules would
    // only drop the design's own vehicle and mode.
    if (code == design().rideType())
        return {.done = true, .changes = NothingChanged};
    setRideType(design_, code);
    applyVehicleAndModeRules(design_, lists_);
    return {.done = true, .changes = DesignChanged | VehicleListChanged | ModeListChanged};
}

CommandResult DesignSession::chooseVehicle(std::uint8_t code)
{
    if (!loaded_ || !isListed(lists_.vehicles, code))
        return refused(vehicleName(code) + " is not offered for this ride");
    setVehicleType(design_, code);
    applyModeRule(design_, lists_);
    return {.done = true, .changes = DesignChanged | ModeListChanged};
}

CommandResult DesignSession::chooseMode(std::uint8_t code)
{
    if (!loaded_ || !isListed(lists_.modes, code))
        return refused(opModeName(code) + " is not offered for this ride");
    setOperatingMode(design_, code);
    return {.done = true, .changes = DesignChanged};
}

CommandResult DesignSession::mirror()
{
    if (!loaded_)
        return refused(NoDesignOpen);
    if (isMaze())
        return refused(MazeRefusal);
    if (std::string why = mirrorRefusal(design()); !why.empty())
        return refused(std::move(why));
    mirrorTrackData(design_);
    const MirroredName renamed = mirrorFileName(fileName_);
    fileName_ = renamed.name;
    mirrored_ = !mirrored_;
    unsigned changes = DesignChanged | NameChanged;
    if (preview_) {
        preview_->mirror();
        changes |= PreviewChanged;
    }
    return {.done = true,
            .message = renamed.undone ? "Mirror version undone" : "Mirror version done",
            .changes = changes};
}

CommandResult DesignSession::convertToOriginal()
{
    if (!loaded_)
        return refused(NoDesignOpen);
    if (!canConvertToOriginal())
        return refused("Already in the original game's layout");
    // The original game would refuse a ride or a train it never had; a file
    // in its layout must hold neither.
    const std::uint8_t rideType = design().rideType();
    if (rideTypeEdition(rideType) != GameEdition::Original)
        return refused("The original game has no " + rideTypeWords(rideType) + "; this design cannot be converted.");
    CommandResult result{.done = true, .changes = DesignChanged};
    const std::uint8_t vehicle = design().vehicleType();
    const std::uint8_t mode = design().operatingMode();
    const auto edition = vehicleEdition(vehicle);
    if (!isMaze() && edition != GameEdition::Original) {
        VehicleChoiceList offered;
        buildVehicleChoices(design_, offered);
        const auto replacement = originalVehicleFor(rideType, listedCodes(offered));
        if (!replacement)
            return refused("The original game has no vehicle for this " + rideTypeName(rideType)
                           + "; this design cannot be converted.");
        // The design's own train goes, and with it its entry in the list.
        lists_.ownVehicle.reset();
        setVehicleType(design_, *replacement);
        applyVehicleRule(design_, lists_);
        // The mode is the player's, and no edition is known to lack one: it
        // stays, as the design's own entry where the rules would not give
        // it to the new train (a shuttle's mode to a coaster train), just
        // as opening keeps it. The notice has only the train to name.
        if (isGameMode(mode))
            lists_.ownMode = mode;
        applyModeRule(design_, lists_);
        result.changes |= VehicleListChanged | ModeListChanged;
        const std::string from =
            edition ? "came with " + std::string(editionPackName(*edition)) : "is of no edition of the game";
        result.notice = vehicleName(vehicle) + " becomes " + vehicleName(*replacement) + ", "
                      + replacementWords(rideType, *replacement) + "; the vehicle it replaces " + from + ".";
    }
    // An entry kept from before a pick would put a later edition's ride or
    // train back into the original layout.
    const OwnEntriesDropped dropped = keepOnlyOriginalOwnEntries(lists_);
    if (dropped.rideType)
        result.changes |= RideTypeListChanged;
    if (dropped.vehicle)
        result.changes |= VehicleListChanged;
    convertToOriginalFormat(design_);
    return result;
}

CommandResult DesignSession::increaseSpeed() { return stepSpeed(rw::increaseSpeed); }

CommandResult DesignSession::decreaseSpeed() { return stepSpeed(rw::decreaseSpeed); }

CommandResult DesignSession::stepSpeed(void (*step)(MemoryStream&))
{
    if (!loaded_)
        return refused(NoDesignOpen);
    const std::uint8_t before = design().speedSetting();
    step(design_);
    // At either end of the range the step changes nothing, and says so.
    return {.done = true, .changes = design().speedSetting() != before ? DesignChanged : NothingChanged};
}

CommandResult DesignSession::makeHighSpeed()
{
    if (!offersHighSpeed())
        return refused(rideTypeName(design().rideType()) + " cannot run " + opModeName(mode::PoweredLaunch));
    rw::makeHighSpeed(design_);
    // The mode list stays as it is; only the vehicle is put right for the ride.
    applyVehicleRule(design_, lists_);
    return {.done = true, .changes = DesignChanged | VehicleListChanged};
}

std::vector<std::uint8_t> DesignSession::newDesignRideTypes()
{
    std::vector<std::uint8_t> codes;
    for (const std::uint8_t code : RideTypeList) {
        if (code == ride::HedgeMaze)
            continue;
        MemoryStream design{std::vector<std::uint8_t>(ExpansionDesignSize, 0)};
        writeDesignByte(design, offset::DesignFlags, ExpansionFormatBit);
        setRideType(design, code);
        const TrackRules rules = trackRulesFor(DesignView(design));
        if (rideTakesPiece(rules, 1) && rideTakesPiece(rules, 2) && rideTakesPiece(rules, 3))
            codes.push_back(code);
    }
    return codes;
}

CommandResult DesignSession::startNew(std::uint8_t rideType, std::size_t stationLength)
{
    const bool listed = std::find(RideTypeList.begin(), RideTypeList.end(), rideType) != RideTypeList.end();
    if (!listed || rideType == ride::HedgeMaze)
        return refused(rideTypeWords(rideType) + " is not a ride whose track can be built");
    MemoryStream design{std::vector<std::uint8_t>(ExpansionDesignSize, 0)};
    writeDesignByte(design, offset::DesignFlags, ExpansionFormatBit);
    setRideType(design, rideType);
    if (stationLength == 0 || stationLength > elementRoom(DesignView(design)))
        return refused("A station is 1 to " + std::to_string(elementRoom(DesignView(design))) + " pieces long");
    // Built as the game lays a station: its first piece, the middle ones,
    // and its last, the terminal one, which carries that mark.
    std::vector<TrackElement> station;
    if (stationLength == 1) {
        station.push_back({1, 0x08});
    } else {
        station.push_back({2, 0});
        station.insert(station.end(), stationLength - 2, TrackElement{3, 0});
        station.push_back({1, 0x08});
    }
    // The tower rides' track begins with a tower base: a station would be a
    // track the rules do not let the ride type have.
    const TrackRules rules = trackRulesFor(DesignView(design));
    for (const TrackElement piece : station)
        if (!rideTakesPiece(rules, piece.code))
            return refused(rideTypeWords(rideType) + " has no station pieces to begin a new design with");
    if (!writeTrackElements(design, station))
        return refused("The station does not fit in the design");
    ChoiceLists lists = applyOpeningRules(design, DesignOrigin::EditedByHand);
    // The rules pick the vehicle and mode, as after a change of ride type.
    applyVehicleAndModeRules(design, lists);

    design_ = std::move(design);
    lists_ = lists;
    fileName_.clear();
    preview_.reset();
    loaded_ = true;
    mirrored_ = false;
    previewReplaced_ = false;
    // Nothing of it is saved yet.
    savedFingerprint_ = ~trackFingerprint(design_.bytes());
    origin_ = DesignOrigin::EditedByHand;
    heldByGame_.clear();
    measuredTrack_.reset();
    return {.done = true, .changes = EverythingChanged};
}

std::vector<TrackElement> DesignSession::track() const { return trackElements(design()); }

TrackRules DesignSession::trackRules() const { return trackRulesFor(design(), heldByGame_); }

TrackState DesignSession::trackState() const
{
    return rw::trackState(design(), modeRunsTrainBack(design().operatingMode()));
}

CommandResult DesignSession::setTrack(std::span<const TrackElement> elements, std::string message)
{
    if (!loaded_)
        return refused(NoDesignOpen);
    if (isMaze())
        return refused(MazeRefusal);
    const std::vector<TrackElement> before = track();
    if (std::equal(before.begin(), before.end(), elements.begin(), elements.end()))
        return {.done = true, .message = std::move(message), .changes = NothingChanged};
    if (!writeTrackElements(design_, elements))
        return refused("The design has room for " + std::to_string(elementRoom(design())) + " pieces at most; this track has "
                       + std::to_string(elements.size()));
    // Which ride types the track can be follows the track.
    lists_ = applyOpeningRules(design_, origin_);
    return {.done = true,
            .message = std::move(message),
            .changes = DesignChanged | RideTypeListChanged | VehicleListChanged | ModeListChanged};
}

bool DesignSession::statisticsPredateTrack() const
{
    if (!loaded_ || !measuredTrack_)
        return false;
    const std::vector<TrackElement> now = track();
    return now != *measuredTrack_;
}

std::vector<std::uint8_t> DesignSession::designFile() const { return encodeDesignFile(design_.bytes()); }

SavePlan DesignSession::planSave(const std::string& path) const
{
    SavePlan plan;
    plan.designPath = path;
    plan.designFile = designFile();
    // The preview goes with the design only when it has been turned or
    // replaced; an untouched one is already on disk beside its design.
    if (preview_ && (mirrored_ || previewReplaced_)) {
        const std::string existing = findCompanionPreview(path);
        plan.previewExists = !existing.empty();
        plan.previewPath = plan.previewExists ? existing : companionPreviewName(path);
        plan.previewFile = preview_->fileImage();
    }
    return plan;
}

void DesignSession::markSaved(const std::string& path)
{
    fileName_ = path;
    mirrored_ = false;
    previewReplaced_ = false;
    savedFingerprint_ = trackFingerprint(design_.bytes());
}

void DesignSession::markSavedWithoutPreview(const std::string& path)
{
    markSaved(path);
    previewReplaced_ = preview_.has_value();
}

} // namespace rw
