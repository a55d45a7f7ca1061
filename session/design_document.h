#pragma once

// The open design as every front has it: the session, its undo history and
// what the player is told after each command, decided once. A front (the
// window, the browser page, the tool) asks the document for a command and
// plays the reply it gets, step by step; it never begins or ends the
// history, picks words, or decides which box follows which.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/preview_import.h"
#include "session/design_history.h"
#include "session/design_session.h"
#include "session/named_choices.h"

namespace rw {

// Message: a command said no or could not be done (a maze has no track to
// draw). Information: what the player should know (notices on opening, a
// train replaced). Error: a file that could not be read or written.
enum class BoxKind { Message, Information, Error };

struct ReplyStep {
    enum class Kind {
        Status,      // the status line says text ("" clears it)
        ShowPreview, // the preview picture is what the player wants to see now
        Refresh,     // bring up to date what changes (Change bits) say changed
        Box,         // a box with text that the player closes
    };
    Kind kind = Kind::Status;
    std::string text;
    unsigned changes = NothingChanged;
    BoxKind box = BoxKind::Message;
};

// What a front shows after a command, in order. Playing the steps as they
// come is all a front does: a box between two refreshes is shown with the
// first part of the window up to date and the rest not yet.
struct [[nodiscard]] Reply {
    // The command did what was asked; false when it was refused or failed
    // (a box says why).
    bool done = true;
    std::vector<ReplyStep> steps;
    // A yes-or-no question to ask after the steps; the answer goes back
    // through DesignDocument::answer, which finishes the command.
    std::optional<std::string> question;

    void status(std::string text);
    void showPreview();
    void refresh(unsigned changes);
    void box(BoxKind kind, std::string text);
    // One information box of the lines, each on its own line; none for none.
    void notices(const std::vector<std::string>& lines);
    bool setsStatus() const;
    // Every Change bit the steps refresh.
    unsigned changes() const;
};

// A list as a front shows it: the names in order, entries that share a name
// told apart, the design's own entry marked, and which one the design holds
// (-1 when the list lacks it).
struct ShownChoices {
    std::vector<std::string> names;
    int selected = -1;
};

// A file a front hands over rather than writes (the page's downloads).
struct FileImage {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

class DesignDocument {
public:
    const DesignSession& session() const { return session_; }
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }

    // Opens path as DesignSession::openFile does. Refused or unreadable, the
    // document stays as it was and the reply is not done.
    Reply openFile(const std::string& path);
    // A session a front opened by its own steps (the tool, which reports
    // opening in its own words), to run commands on.
    explicit DesignDocument(DesignSession opened = {});

    // "Abandon changes to NAME ?" while there are unsaved changes: a front
    // asks it before anything that would drop them.
    std::optional<std::string> abandonQuestion() const;

    ShownChoices rideTypeChoices() const;
    ShownChoices vehicleChoices() const;
    ShownChoices modeChoices() const;
    // What the ride type tables do not list of a design the game saved, for
    // the editing view to show beside the lists: the game built it, so it
    // is no box to close, but the player should know why the list offers
    // no other ride type. Empty when there is nothing to say.
    std::string unlistedLine() const;

    // Commands on the list entry at index; an index the list lacks does
    // nothing.
    Reply chooseRideTypeAt(int index);
    Reply chooseVehicleAt(int index);
    Reply chooseModeAt(int index);
    // The entry of a list given by its name or code (findNamedEntry), chosen
    // as the At commands choose it; one the list lacks is refused, naming it
    // and what the list offers.
    Reply chooseNamed(ChoiceList list, std::string_view nameOrCode);
    // The speed stepped, as one change, to the byte the speed field shows
    // as mph. Refused where the field is not shown, or never shows mph.
    Reply setSpeedMph(int mph);
    Reply mirror();
    Reply convertToOriginal();
    Reply makeHighSpeed();
    // Several steps at once (Page Up, Page Down) are one change to undo;
    // positive steps up, negative down.
    Reply stepSpeed(int steps);
    // Pixels a front decoded, made the preview, fitted and mapped to the
    // palette as options say; pictureName for the status line.
    Reply importPreview(RgbaImage pixels, const std::string& pictureName, const PreviewImportOptions& options);
    // A picture file's bytes decoded by decode (the front's own decoder, or
    // the core's), then imported as importPreview does. A file of a kind
    // that is not among picture_formats.h's is refused before decode sees
    // it: a front's decoder may read more kinds than the others', and what
    // one front imports every front must. A file that cannot be decoded is
    // an error box naming it.
    using PictureDecoder = std::function<RgbaImage(std::span<const std::uint8_t>)>;
    Reply importPreviewPicture(std::span<const std::uint8_t> file, const std::string& pictureName,
                               const PictureDecoder& decode, const PreviewImportOptions& options);
    // The same with the core's own readers, which shrink a large picture
    // into the preview as they decode it, so that memory does not grow with
    // its pixels; a picture they refuse is a box giving their reason.
    Reply importPreviewPicture(std::span<const std::uint8_t> file, const std::string& pictureName,
                               const PreviewImportOptions& options);
    // The picture file at path read, then imported as importPreviewPicture
    // does; a file that cannot be read is an error box naming it.
    Reply importPreviewFile(const std::string& path, const PictureDecoder& decode,
                            const PreviewImportOptions& options);
    Reply importPreviewFile(const std::string& path, const PreviewImportOptions& options);
    // The track from one of its four views made the preview.
    Reply drawPreviewFromTrack(int view);
    Reply undo();
    Reply redo();

    // The track's editing commands, each one step to undo. A piece goes in
    // only where it may (offersAt); a refusal says why. Positions count from
    // 0; insertPiece at the piece count builds on after the last piece,
    // which is what buildForward does.
    Reply insertPiece(std::size_t position, TrackElement element);
    Reply replacePiece(std::size_t position, TrackElement element);
    Reply buildForward(TrackElement element);
    Reply deletePieces(std::size_t position, std::size_t count = 1);
    // Where the ride type allows it (rideTakesChainLift, rideTakesInverted).
    Reply toggleChainLift(std::size_t position);
    Reply toggleInverted(std::size_t position);
    // Track colour scheme 0 to 3.
    Reply setColourScheme(std::size_t position, int scheme);
    // The whole track replaced, as a track's text gives it: refused when the
    // ride type may not have a piece of it or its height (trackRefusal).
    Reply replaceTrack(std::span<const TrackElement> elements);
    // A design from nothing (DesignSession::startNew), the ride type given
    // by name or code as the ride type list has it. The history starts
    // afresh, as on opening; the vehicle and mode are then chosen as on any
    // design (chooseNamed).
    Reply newDesign(std::string_view rideType, std::size_t stationLength);

    // What may go at a place, and why the other pieces may not.
    PlaceOffers offersAt(std::size_t position, PlaceKind kind = PlaceKind::Insert) const;
    TrackState trackState() const { return session_.trackState(); }
    // The statistics shown were recorded before the track changed; a front
    // says so beside them (the game measures the ride again when tested).
    bool statisticsPredateTrack() const { return session_.statisticsPredateTrack(); }

    // Saves under path: the design, and its preview when it has a new one.
    // A track that does not close, or overlaps itself, where the track it
    // was opened with did not (or a design from nothing), is asked about
    // first, and so is a preview that would replace a file already there:
    // the reply's question, whose answer goes on with the save (No writes
    // nothing).
    Reply save(const std::string& path);
    // Saves under the design's own name into files instead of the disk: the
    // design and, as save() writes it, its preview when it has a new one,
    // under the name the preview beside it has (or would have).
    Reply saveInto(std::vector<FileImage>& files);
    // For a front that writes the files save() made to their place itself,
    // after save() returns (the page, through the browser's file access):
    // saveHeld() is save() with the design left unsaved until the front says
    // how its writes went. savedWritten() then counts it as save() does;
    // savedNotWritten(reason) says the save failed and leaves the design as
    // it was before, its changes and undo steps all kept.
    Reply saveHeld(const std::string& path);
    Reply savedWritten();
    Reply savedNotWritten(const std::string& reason);
    // The answer to the last reply's question; nothing when none is waiting.
    Reply answer(bool yes);

private:
    // A command that changes the design: kept as a step to undo when it
    // changed anything, and a change it had nothing to say about still ends
    // what the status line said before it ("NAME saved" is no longer true).
    template <typename Body>
    Reply edit(Body&& body);
    Reply choose(std::span<const std::uint8_t> list, int index, CommandResult (DesignSession::*command)(std::uint8_t));
    Reply step(void (DesignHistory::*move)(DesignSession&));
    // The track changed to elements as one step, the status line saying what.
    Reply editTrack(std::vector<TrackElement> elements, std::string status);
    // Refused when the design has no track to edit: none open, or a maze.
    std::optional<Reply> noTrack() const;
    // keptPreview: the preview beside the design the player would not have
    // replaced, which the plan no longer writes.
    Reply finishSave(SavePlan plan, std::optional<std::string> keptPreview = std::nullopt);
    // The preview file make() gives made the design's, make throwing in the
    // player's words when it cannot: the step every import ends in.
    template <typename Make>
    Reply importMade(const std::string& pictureName, Make&& make);
    // The picture file at path handed to import, or the box saying why it
    // could not be read.
    template <typename Import>
    Reply withPictureFile(const std::string& path, Import&& import);
    // The save counted: the design saved under plan's name, nothing left to
    // undo, the status line saying so.
    void markSaved(const SavePlan& plan, const std::optional<std::string>& keptPreview, Reply& reply);
    Reply savePlanned(const std::string& path);
    // save() or saveHeld(), as hold says.
    Reply saveWith(const std::string& path, bool hold);
    // What the player should hear about the track before it is written, as
    // a question; nothing when the track closes and is clear of itself, or
    // its faults are those it was opened with (the file was saved so, and
    // mirroring keeps them).
    std::optional<std::string> trackDoubt() const;

    DesignSession session_;
    DesignHistory history_;
    std::function<Reply(bool)> pending_;
    // saveHeld's files are written but not yet known to be in place: the
    // save to count once they are.
    struct HeldSave {
        SavePlan plan;
        std::optional<std::string> keptPreview;
    };
    bool holdSave_ = false;
    std::optional<HeldSave> held_;
    // Whether the track as opened closed and was clear of itself; a design
    // from nothing had no faults to keep.
    bool openedClosed_ = true;
    bool openedClear_ = true;
    void noteOpenedTrack();
};

} // namespace rw
