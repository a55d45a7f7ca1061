#pragma once

// One open design and everything done to it between opening and saving: the
// steps both the window and the command-line tool take, written once. The
// session holds the decoded design, its preview, its name and its choice
// lists; a front shows them and asks for commands, and writes the file
// images the session gives it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/design_view.h"
#include "platform/memory_stream.h"
#include "preview/track_preview.h"
#include "design/design_file.h"
#include "session/opening_rules.h"
#include "session/track_editing.h"

namespace rw {

// What a command or an open changed, for a front to bring its views up to date.
enum Change : unsigned {
    NothingChanged = 0,
    RideTypeListChanged = 1u << 0,
    VehicleListChanged = 1u << 1,
    ModeListChanged = 1u << 2,
    NameChanged = 1u << 3,
    PreviewChanged = 1u << 4,
    DesignChanged = 1u << 5, // any byte of the design, the statistics and speed among them
    EverythingChanged = 0x3Fu,
};

// Results are written with the members they set named, {.done = true,
// .changes = DesignChanged}; every member has a default written out, so the
// compiler takes the rest as meant to be left so.
struct [[nodiscard]] CommandResult {
    bool done = true;
    // Refused: why, in the player's words. Done: the status line's text, or empty.
    std::string message{};
    unsigned changes = NothingChanged;
    // Done, but with something the player must be told at once (a value the
    // command had to replace); empty when there is nothing to say.
    std::string notice{};
};

struct [[nodiscard]] OpenResult {
    bool opened = false;
    // Refused: one sentence naming the file.
    std::string refusal;
    // Opened: what the player should be told once (an unusual size, a bad
    // checksum, a preview that could not be read, values replaced).
    std::vector<std::string> notices;
    // Opened: the design as the file holds it, before the corrections
    // opening makes, for reports of the file as stored.
    std::vector<std::uint8_t> storedDesign;
    // Opened: whether the game saved the file, which decides how far the
    // ride type rules believe the tables (session/opening_rules.h).
    DesignOrigin origin = DesignOrigin::EditedByHand;
    // Opened through its preview picture: that is what the player asked to
    // see, so a front that can shows the preview first.
    bool throughPreview = false;
};

// The design a path stands for: the path itself, or for a preview picture
// (.TP4) the design beside it (its .TD4 in any letter case). A preview with no
// design beside it gives an empty path and the refusal to show.
struct [[nodiscard]] DesignToOpen {
    std::string path{};
    std::string refusal{};
    std::string preview{}; // the preview picture the path named, if it named one
};
DesignToOpen designToOpen(const std::string& path);

// The files a save writes, decided before anything is written.
struct [[nodiscard]] SavePlan {
    std::string designPath;
    std::vector<std::uint8_t> designFile;
    // Set when the preview is to be written too (after a mirroring).
    std::optional<std::string> previewPath;
    std::vector<std::uint8_t> previewFile;
    // The preview target exists already: the front asks before replacing it.
    bool previewExists = false;
};

// What opening a file gives before the session keeps anything: the answer
// for the player and, for a design, the design as opening corrects it and
// the lists it offers. A front that only reports on a file (its notices, its
// stored figures) stops here; DesignSession::open goes on to keep it.
struct [[nodiscard]] OpenedFile {
    OpenResult result;
    MemoryStream design;
    ChoiceLists lists;
};
OpenedFile readForOpening(const std::string& path, std::span<const std::uint8_t> file);

// What opening says of a file, without the lists or a copy of the design:
// the refusal, or the notices and the design as stored. For fronts that only
// report on files; readForOpening gives the same result.
OpenResult checkForOpening(const std::string& path, std::span<const std::uint8_t> file);

// Opening's notices about codes no edition of the game has (a ride type
// kept, a vehicle or mode that saving replaces, and with what), worked out
// from the vehicle and mode rules alone.
[[nodiscard]] std::vector<std::string> unknownCodeNotices(DesignView stored);

struct PreviewSource {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

class DesignSession {
public:
    // Opens path and the preview beside it (its .TP4 in any letter case); a
    // preview picture's path opens the design beside it, with that preview
    // (see designToOpen). A file that cannot be read gives FileError and
    // leaves the session as it was; so does a refused file, with a result
    // saying why. A preview that cannot be read is a notice: the design opens
    // without it.
    OpenResult openFile(const std::string& path);

    // The same from bytes already read. The session changes only when the
    // design is opened.
    OpenResult open(const std::string& path, std::span<const std::uint8_t> file,
                    std::optional<PreviewSource> preview = std::nullopt);

    bool isLoaded() const { return loaded_; }
    DesignView design() const { return DesignView(design_); }
    const std::string& fileName() const { return fileName_; }
    const ChoiceLists& choices() const { return lists_; }
    bool hasPreview() const { return preview_.has_value(); }
    // The preview as it stands (mirrored when the design is); empty without one.
    IndexedPicture previewPicture() const;
    // The same as the file image a save writes, without decoding it.
    std::span<const std::uint8_t> previewFileImage() const;
    bool isMirrored() const { return mirrored_; }
    [[nodiscard]] bool isModified() const;

    // The rules that decide what a front offers.
    bool isMaze() const;
    bool showsSpeed() const;
    bool offersHighSpeed() const;
    bool canConvertToOriginal() const;
    int speedMph() const;

    // Commands. A code the matching list does not offer is refused.
    CommandResult chooseRideType(std::uint8_t code);
    CommandResult chooseVehicle(std::uint8_t code);
    CommandResult chooseMode(std::uint8_t code);
    CommandResult mirror();
    CommandResult convertToOriginal();
    CommandResult increaseSpeed();
    CommandResult decreaseSpeed();
    CommandResult makeHighSpeed();
    // A new preview picture (a .TP4 file image) for the design. It counts as
    // a change, and the next save writes it beside the design.
    CommandResult replacePreview(std::span<const std::uint8_t> previewFile);
    // The track as the game shows it, from one of its four views (taken
    // modulo 4), made the preview as replacePreview makes a picture one: for
    // the many designs that travel without a picture of their own. A maze,
    // which has no track to draw, is refused.
    CommandResult drawPreviewFromTrack(int view);

    // A design from nothing: the ride type (one the ride type list offers,
    // not a maze) with the vehicle and mode its rules give first, and a
    // station of stationLength pieces as its track, in the expansion layout.
    // It has no name until it is saved, and no statistics: the game has
    // never measured it. Refused, the session stays as it was.
    CommandResult startNew(std::uint8_t rideType, std::size_t stationLength);
    // The ride types startNew takes, in the ride type list's order: those
    // with a track to build that begins with a station (not a maze, nor a
    // tower ride, whose track begins with its base).
    static std::vector<std::uint8_t> newDesignRideTypes();

    // The track's pieces, and the rules for what may be built on it.
    std::vector<TrackElement> track() const;
    TrackRules trackRules() const;
    TrackState trackState() const;
    // The track replaced by elements, whatever they join: the editing
    // commands judge a piece before they come here. The ride type list is
    // made again for the new track, as opening makes it. A maze, or more
    // elements than the layout has room for, is refused.
    CommandResult setTrack(std::span<const TrackElement> elements, std::string message = {});
    // The statistics the file holds were measured by the game on another
    // track than the one the design has now: the game measures the ride
    // again when it is tested. False for a design the game never measured.
    bool statisticsPredateTrack() const;

    // The same design, name, preview and state: what undo compares.
    [[nodiscard]] bool sameAs(const DesignSession& other) const;

    // The files saving under path writes, and after they are written, the
    // session's part of it: the new name, nothing unsaved, not mirrored.
    SavePlan planSave(const std::string& path) const;
    void markSaved(const std::string& path);
    // The same when the player kept the preview already beside the design:
    // the design is saved, but the preview it has now is not, so that stays
    // a change the next save writes and closing asks about.
    void markSavedWithoutPreview(const std::string& path);
    // The .TD4 file image of the design as it stands.
    [[nodiscard]] std::vector<std::uint8_t> designFile() const;

private:
    CommandResult stepSpeed(void (*step)(MemoryStream&));

    MemoryStream design_;
    std::optional<TrackPreview> preview_;
    std::string fileName_;
    ChoiceLists lists_;
    bool loaded_ = false;
    bool mirrored_ = false;
    bool previewReplaced_ = false;
    std::uint32_t savedFingerprint_ = 0;
    DesignOrigin origin_ = DesignOrigin::EditedByHand;
    // The track the game built, for a design it saved: its ride type takes
    // those pieces whatever the tables say.
    std::vector<TrackElement> heldByGame_;
    // The track the stored statistics were measured on, when there are any.
    std::optional<std::vector<TrackElement>> measuredTrack_;
};

} // namespace rw
