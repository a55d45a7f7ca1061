/*
 * Turns what a player asks of the open design into session commands, and their outcome into a
 * Reply: ordered steps of status lines, boxes, refreshes and preview displays. Edits pass through
 * edit(), which puts the undo history around the command and turns thrown errors into boxes.
 * Saving runs through saveWith(), savePlanned() and finishSave() to markSaved(), and may stop at a
 * question, with the rest of the work kept in pending_ until answer() is called. Opening a design,
 * editing, undoing or saving again drops that work, so a late answer cannot write an outdated
 * plan. Track commands alter a copy of the piece list and hand it back whole through editTrack().
 */
#include "session/design_document.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "preview/picture_formats.h"
#include "preview/track_preview.h"
#include "design/track_elements.h"
#include "rules/game_codes.h"
#include "rules/list_names.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "track/piece_joins.h"
#include "track/track_geometry.h"
#include "session/status_words.h"

namespace rw {

namespace {

ReplyStep stepOf(ReplyStep::Kind kind, std::string text = {}, unsigned changes = NothingChanged,
                 BoxKind box = BoxKind::Message)
{
    ReplyStep step;
    step.kind = kind;
    step.text = std::move(text);
    step.changes = changes;
    step.box = box;
    return step;
}

} // namespace

void Reply::status(std::string text) { steps.push_back(stepOf(ReplyStep::Kind::Status, std::move(text))); }

void Reply::showPreview() { steps.push_back(stepOf(ReplyStep::Kind::ShowPreview)); }

// An empty mask adds no step, so callers can pass on a command's changes without testing them,
// even after a refusal.
void Reply::refresh(unsigned changes)
{
    if (changes != NothingChanged)
        steps.push_back(stepOf(ReplyStep::Kind::Refresh, {}, changes));
}

void Reply::box(BoxKind kind, std::string text)
{
    steps.push_back(stepOf(ReplyStep::Kind::Box, std::move(text), NothingChanged, kind));
}

// Several lines share one box, and no lines give no box at all.
void Reply::notices(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    box(BoxKind::Information, std::move(text));
}

// An empty status counts as well: it is how a command clears the line, and edit() then adds
// nothing of its own.
bool Reply::setsStatus() const
{
    return std::any_of(steps.begin(), steps.end(), [](const ReplyStep& s) { return s.kind == ReplyStep::Kind::Status; });
}

// Merges the masks of the Refresh steps into one; their order among the other steps is lost.
unsigned Reply::changes() const
{
    unsigned all = NothingChanged;
    for (const ReplyStep& s : steps)
        if (s.kind == ReplyStep::Kind::Refresh)
            all |= s.changes;
    return all;
}

namespace {

// Runs body; an error it throws becomes an error box and a reply not done.
Reply guarded(const std::function<void(Reply&)>& body)
{
    Reply reply;
    try {
        body(reply);
    } catch (const FileError& e) {
        // Steps that body added before it threw stay in the reply, ahead of the error box.
        reply.done = false;
        reply.box(BoxKind::Error, e.message());
    } catch (const std::exception& e) {
        reply.done = false;
        // Texts thrown in this file carry no final full stop, so it is added here: "Cannot read
        // the picture a.bmp" is shown as "Cannot read the picture a.bmp."
        reply.box(BoxKind::Error, std::string(e.what()) + ".");
    }
    return reply;
}

// Takes what a session command did: done, or refused with why in a box.
// Returns whether it was done.
bool took(Reply& reply, const CommandResult& result)
{
    reply.done = result.done;
    if (!result.done)
        reply.box(BoxKind::Message, result.message);
    return result.done;
}

// Whether the preview file at path shows picture; a file that cannot be
// read or is no preview does not.
bool holdsPicture(const std::string& path, const IndexedPicture& picture)
{
    try {
        // Compares the pictures and not the file bytes, so two files that differ elsewhere still
        // match.
        return TrackPreview::fromFile(readFileCapped(path, MaxInputFileSize)).picture() == picture;
    } catch (const std::exception&) {
        return false;
    }
}

// Prepares one choice list for display. The selected position counts among the listed codes, as
// the index given to choose() does, since both use listedCodes(). With codes 15, 19 and 51, a
// current value of 19 selects 1, and a value that is not listed selects -1.
ShownChoices shown(std::span<const std::uint8_t> choices, std::uint8_t current, bool ownFirst,
                   std::vector<std::string> (*names)(std::span<const std::uint8_t>))
{
    ShownChoices out;
    const auto codes = listedCodes(choices);
    out.names = names(codes);
    // The mark goes on the first name, so ownFirst may be set only when the design's own entry
    // leads the list.
    if (ownFirst && !out.names.empty())
        out.names.front() += OwnEntryMark;
    const auto found = std::find(codes.begin(), codes.end(), current);
    out.selected = found == codes.end() ? -1 : int(found - codes.begin());
    return out;
}

} // namespace

ShownChoices DesignDocument::rideTypeChoices() const
{
    const ChoiceLists& lists = session_.choices();
    return shown(lists.rideTypes, session_.design().rideType(), lists.ownRideType.has_value(), rideTypeListNames);
}

ShownChoices DesignDocument::vehicleChoices() const
{
    const ChoiceLists& lists = session_.choices();
    return shown(lists.vehicles, session_.design().vehicleType(), lists.ownVehicle.has_value(), vehicleListNames);
}

ShownChoices DesignDocument::modeChoices() const
{
    const ChoiceLists& lists = session_.choices();
    return shown(lists.modes, session_.design().operatingMode(), lists.ownMode.has_value(), modeListNames);
}

std::string DesignDocument::unlistedLine() const
{
    // The rw:: prefix is needed: inside this member the plain name would find the member itself.
    return session_.isLoaded() ? rw::unlistedLine(session_.choices()) : std::string();
}

// Gives the question to ask before the design is discarded, or nothing when no change would be
// lost. openFile() and newDesign() raise no such question themselves, so the caller has to ask
// first.
std::optional<std::string> DesignDocument::abandonQuestion() const
{
    if (!session_.isLoaded() || !session_.isModified())
        return std::nullopt;
    // A design made from nothing has no name yet: the fronts call it "New
    // Design" until it is saved.
    const std::string name = session_.fileName().empty() ? "New Design" : fileNamePart(session_.fileName());
    return "Abandon changes to " + name + " ?";
}

DesignDocument::DesignDocument(DesignSession opened) : session_(std::move(opened))
{
    noteOpenedTrack();
}

// Records the state of the track at opening as the measure for trackDoubt(), which asks at saving
// only about a gap or overlap the design did not arrive with. A maze, or no design at all, counts
// as closed and clear, and trackState() is not called for it.
void DesignDocument::noteOpenedTrack()
{
    const bool track = session_.isLoaded() && !session_.isMaze();
    const TrackState state = track ? trackState() : TrackState{};
    openedClosed_ = !track || state.complete();
    openedClear_ = !track || state.overlaps.empty();
}

Reply DesignDocument::openFile(const std::string& path)
{
    return guarded([&](Reply& reply) {
        // A file that cannot be read throws and a refused one returns before
        // the session changes: the design that was open stays as it was.
        const OpenResult result = session_.openFile(path);
        if (!result.opened) {
            reply.done = false;
            reply.box(BoxKind::Error, result.refusal);
            return;
        }
        // Only a successful open gets here. The undo steps and any waiting answer belong to the
        // design just replaced.
        history_.clear();
        pending_ = nullptr;
        noteOpenedTrack();
        // Clears the previous design's status before any box is shown; the new line follows once
        // the lists are refreshed.
        reply.status({});
        if (result.throughPreview)
            reply.showPreview();
        // The flat-ground notice comes while the ride types are filled in,
        // before the vehicles and modes that follow from them.
        reply.refresh(RideTypeListChanged | NameChanged);
        reply.notices(flatGroundNotice(session_.choices()));
        // Covers the rest of EverythingChanged, leaving out the two parts already refreshed ahead
        // of the notice.
        reply.refresh(EverythingChanged & ~(RideTypeListChanged | NameChanged));
        reply.status(openedStatus(session_));
        reply.notices(result.notices);
    });
}

// Runs body between the history's begin() and finish(), so several session commands, as in
// stepSpeed(), fall into one undo step. Since guarded() catches what body throws, finish() is
// reached after an error too. A waiting answer is dropped first, because its save plan was made
// before this edit.
template <typename Body>
Reply DesignDocument::edit(Body&& body)
{
    pending_ = nullptr;
    history_.begin(session_);
    Reply reply = guarded([&](Reply& r) { body(r); });
    // finish() must stay on the left of the &&: the other way round, it would be skipped whenever
    // body had set a status, and the history would be left with an edit begun but not finished.
    if (history_.finish(session_) && !reply.setsStatus())
        reply.status({});
    return reply;
}

// Applies the entry at a shown position. An index outside the list, such as the -1 that shown()
// gives for no selection, returns an empty reply and starts no edit.
Reply DesignDocument::choose(std::span<const std::uint8_t> list, int index,
                             CommandResult (DesignSession::*command)(std::uint8_t))
{
    const auto codes = listedCodes(list);
    if (index < 0 || index >= int(codes.size()))
        return {};
    // Copied out before the command runs, because list may view the session's own choice lists,
    // which the command can rebuild.
    const std::uint8_t code = codes[std::size_t(index)];
    return edit([&](Reply& reply) {
        const CommandResult result = (session_.*command)(code);
        took(reply, result);
        reply.refresh(result.changes);
    });
}

Reply DesignDocument::chooseRideTypeAt(int index)
{
    return choose(session_.choices().rideTypes, index, &DesignSession::chooseRideType);
}

Reply DesignDocument::chooseVehicleAt(int index)
{
    return choose(session_.choices().vehicles, index, &DesignSession::chooseVehicle);
}

Reply DesignDocument::chooseModeAt(int index)
{
    return choose(session_.choices().modes, index, &DesignSession::chooseMode);
}

namespace {

// Builds a reply that is not done, with the reason in a message box. Callers return it before
// edit() is entered, so the history and any waiting answer stay as they were.
Reply refusal(std::string why)
{
    Reply reply;
    reply.done = false;
    reply.box(BoxKind::Message, std::move(why));
    return reply;
}

} // namespace

// Finds the entry by name or code, then goes on by its index, so a named choice and a picked one
// take the same path.
Reply DesignDocument::chooseNamed(ChoiceList list, std::string_view nameOrCode)
{
    if (!session_.isLoaded())
        return {};
    const NamedEntry entry = findNamedEntry(session_.choices(), list, nameOrCode);
    if (entry.index < 0)
        return refusal(entry.refusal);
    switch (list) {
    case ChoiceList::RideTypes:
        return chooseRideTypeAt(entry.index);
    case ChoiceList::Vehicles:
        return chooseVehicleAt(entry.index);
    case ChoiceList::Modes:
        break;
    }
    return chooseModeAt(entry.index);
}

Reply DesignDocument::setSpeedMph(int mph)
{
    if (!session_.isLoaded())
        return {};
    if (!session_.showsSpeed())
        return refusal(noSpeedSetting(session_.design()));
    const SpeedByte target = speedByteShowing(mph);
    if (!target.byte)
        return refusal(target.refusal);
    // The speed is reached by single steps from the present byte, and the difference is signed:
    // from 20, a target of 26 means six steps up and a target of 14 six steps down.
    return stepSpeed(int(*target.byte) - int(session_.design().speedSetting()));
}

Reply DesignDocument::mirror()
{
    return edit([&](Reply& reply) {
        // Clears the line even if the mirroring is then refused; on success the session's message
        // replaces it.
        reply.status({});
        const CommandResult result = session_.mirror();
        if (took(reply, result))
            reply.status(result.message);
        reply.refresh(result.changes);
    });
}

Reply DesignDocument::convertToOriginal()
{
    return edit([&](Reply& reply) {
        const CommandResult result = session_.convertToOriginal();
        // took() is not used here because it would put a refusal in a message box, while this
        // command shows refusals and notices alike as information.
        reply.done = result.done;
        reply.refresh(result.changes);
        // A ride the original game lacks is refused, a train it lacks is
        // replaced: either way the player is told, and nothing is disabled.
        const std::string& said = result.done ? result.notice : result.message;
        if (!said.empty())
            reply.notices({said});
        // The status line said which game the design needed when it opened.
        if (result.done)
            reply.status(convertedStatus(session_));
    });
}

Reply DesignDocument::makeHighSpeed()
{
    return edit([&](Reply& reply) {
        const CommandResult result = session_.makeHighSpeed();
        took(reply, result);
        reply.refresh(result.changes);
    });
}

// The sign of steps gives the direction and its size the number of commands. They share one edit,
// so a single undo takes them all back. Only the changes are kept from each result, so a step that
// is not done adds no box.
Reply DesignDocument::stepSpeed(int steps)
{
    return edit([&](Reply& reply) {
        unsigned changes = NothingChanged;
        for (int i = 0; i < std::abs(steps); ++i) {
            const CommandResult result = steps > 0 ? session_.increaseSpeed() : session_.decreaseSpeed();
            // Collected over the loop so that the front refreshes once, not after each step.
            changes |= result.changes;
        }
        reply.refresh(changes);
    });
}

template <typename Make>
Reply DesignDocument::importMade(const std::string& pictureName, Make&& make)
{
    return edit([&](Reply& reply) {
        // make() is called inside the edit, so an unusable picture it throws for becomes an error
        // box, and replacePreview() is not reached.
        const CommandResult result = session_.replacePreview(make());
        if (!took(reply, result))
            return;
        reply.status(previewImportedStatus(pictureName));
        // The new picture is what the player wants to see.
        reply.showPreview();
        reply.refresh(result.changes);
    });
}

// Reads the file before any edit begins. If reading fails, the error reply is returned at once,
// and the history and any waiting answer are untouched.
template <typename Import>
Reply DesignDocument::withPictureFile(const std::string& path, Import&& import)
{
    std::vector<std::uint8_t> file;
    Reply failed = guarded([&](Reply&) { file = readFileCapped(path, MaxPictureFileSize); });
    // The name covers both outcomes: the reply is also there after a successful read, and done
    // tells them apart.
    if (!failed.done)
        return failed;
    return import(file);
}

Reply DesignDocument::importPreview(RgbaImage pixels, const std::string& pictureName,
                                    const PreviewImportOptions& options)
{
    return importMade(pictureName, [&] {
        // Four bytes are needed for each pixel, so 2 by 3 pixels must come with exactly 24 bytes.
        // The product is taken in std::size_t, since 50000 by 50000 is already more than a 32-bit
        // int holds. The empty image left by a failed decoding is refused here too.
        if (pixels.width <= 0 || pixels.height <= 0
            || pixels.rgba.size() != std::size_t(pixels.width) * std::size_t(pixels.height) * 4)
            throw std::runtime_error("Cannot read the picture " + pictureName);
        // The pixels are moved away, which is right only because importMade() calls this function
        // once.
        return previewFileFor(previewPictureFrom(std::move(pixels), options));
    });
}

Reply DesignDocument::importPreviewPicture(std::span<const std::uint8_t> file, const std::string& pictureName,
                                           const PictureDecoder& decode, const PreviewImportOptions& options)
{
    RgbaImage pixels;
    // The decoder is asked only about files of a recognised kind; any other goes on with no
    // pixels.
    if (pictureFormatOf(file)) {
        try {
            pixels = decode(file);
        } catch (const std::exception&) {
            // Throws away a half-made result along with the decoder's reason, so a damaged file is
            // refused like an unknown one.
            pixels = {};
        }
    }
    // No pixels: refused by importPreview in the words of any picture it
    // cannot use.
    return importPreview(std::move(pixels), pictureName, options);
}

Reply DesignDocument::importPreviewPicture(std::span<const std::uint8_t> file, const std::string& pictureName,
                                           const PreviewImportOptions& options)
{
    return importMade(pictureName, [&] {
        // A file of no kind the readers take is refused in the words every
        // front uses; one they take but cannot read says why (a picture too
        // large to read in little memory, a damaged file).
        if (!pictureFormatOf(file))
            throw std::runtime_error("Cannot read the picture " + pictureName);
        try {
            // The rw:: prefix selects the free function; the plain name would find the member
            // importPreview().
            return rw::importPreview(file, options);
        } catch (const std::exception& e) {
            // Thrown again with the picture's name in front, so the box says which file failed as
            // well as why.
            throw std::runtime_error("Cannot read the picture " + pictureName + ": " + e.what());
        }
    });
}

Reply DesignDocument::importPreviewFile(const std::string& path, const PictureDecoder& decode,
                                        const PreviewImportOptions& options)
{
    return withPictureFile(path, [&](std::span<const std::uint8_t> file) {
        // The path also serves as the picture's name in the status line and in refusals.
        return importPreviewPicture(file, path, decode, options);
    });
}

Reply DesignDocument::importPreviewFile(const std::string& path, const PreviewImportOptions& options)
{
    return withPictureFile(path, [&](std::span<const std::uint8_t> file) {
        return importPreviewPicture(file, path, options);
    });
}

Reply DesignDocument::drawPreviewFromTrack(int view)
{
    return edit([&](Reply& reply) {
        const CommandResult result = session_.drawPreviewFromTrack(view);
        if (!took(reply, result))
            return;
        reply.status(std::string(PreviewDrawnStatus));
        reply.showPreview();
        reply.refresh(result.changes);
    });
}

// Shared by undo() and redo(). It uses guarded() and not edit(), so that moving through the
// history is not itself put between begin() and finish(). A waiting answer is dropped because its
// plan belongs to the state being left.
Reply DesignDocument::step(void (DesignHistory::*move)(DesignSession&))
{
    pending_ = nullptr;
    return guarded([&](Reply& reply) {
        (history_.*move)(session_);
        // A step is a whole snapshot of the session.
        reply.refresh(EverythingChanged);
        // What the status line said belongs to the step just undone or redone.
        reply.status({});
    });
}

Reply DesignDocument::undo() { return step(&DesignHistory::undo); }

Reply DesignDocument::redo() { return step(&DesignHistory::redo); }

Reply DesignDocument::save(const std::string& path) { return saveWith(path, false); }

// Writes the files as save() does, but leaves the design unsaved in the session until
// savedWritten() confirms it or savedNotWritten() gives it up.
Reply DesignDocument::saveHeld(const std::string& path) { return saveWith(path, true); }

// The first stage of saving. It forgets any earlier question and held save, then either asks about
// the track or goes straight on to planning. A no to that question returns a reply that is not
// done, with nothing written.
Reply DesignDocument::saveWith(const std::string& path, bool hold)
{
    pending_ = nullptr;
    // Kept through the questions to the step that writes.
    holdSave_ = hold;
    held_.reset();
    if (std::optional<std::string> doubt = trackDoubt()) {
        Reply reply;
        reply.question = std::move(*doubt);
        // The path is captured by copy, since the answer comes after this call has returned. The
        // captured this requires the document to stay at the same address until then.
        pending_ = [this, path](bool yes) {
            if (yes)
                return savePlanned(path);
            Reply kept;
            kept.done = false;
            return kept;
        };
        return reply;
    }
    return savePlanned(path);
}

// Builds the question to ask before a doubtful track is saved, or nothing if there is no doubt.
// Flaws noted at opening are left out, so a design that arrived with a gap can be saved again
// without being asked about it.
std::optional<std::string> DesignDocument::trackDoubt() const
{
    if (!session_.isLoaded() || session_.isMaze())
        return std::nullopt;
    const TrackState state = trackState();
    std::string text;
    if (!state.complete() && openedClosed_)
        text = "The track does not close (" + state.missing + ").";
    // A question names a few pairs; a track in its own way everywhere is
    // told in one more line.
    constexpr std::size_t PairsAsked = 5;
    // A named empty list lets the reference below bind on either branch; a temporary in its place
    // would make the conditional copy the overlaps.
    const std::vector<TrackOverlap> none;
    const std::vector<TrackOverlap>& overlaps = openedClear_ ? state.overlaps : none;
    for (std::size_t i = 0; i < std::min(overlaps.size(), PairsAsked); ++i) {
        const TrackOverlap& overlap = overlaps[i];
        if (!text.empty())
            text += '\n';
        text += "Pieces ";
        // Positions count from 0 in the code and from 1 for the player: overlap 4 and 9 reads
        // "Pieces 5 and 10".
        text += std::to_string(overlap.first + 1);
        text += " and ";
        text += std::to_string(overlap.second + 1);
        text += " overlap on one tile.";
    }
    // Six overlaps bring this line, and so do fewer when the state reports more than it lists;
    // exactly five with no such report do not.
    if (!overlaps.empty() && (overlaps.size() > PairsAsked || state.moreOverlaps))
        text += "\nAnd more pieces overlap.";
    if (text.empty())
        return std::nullopt;
    text += "\nSave anyway?";
    return text;
}

// Makes the plan and asks before an existing preview file is replaced. A plan without a preview,
// or one whose preview file does not exist yet, is written without a question.
Reply DesignDocument::savePlanned(const std::string& path)
{
    std::optional<SavePlan> plan;
    // If planning throws, plan stays empty and the reply holds the error box. Otherwise the reply
    // is blank and can carry the question below.
    Reply reply = guarded([&](Reply&) { plan = session_.planSave(path); });
    if (!plan)
        return reply;
    if (plan->previewPath && plan->previewExists) {
        reply.question = "Overwrite " + fileNamePart(*plan->previewPath) + " ?";
        // The plan waits inside the function together with the file contents, so a yes writes the
        // design as it was when the question was asked. It is mutable because the plan is moved
        // out when answered.
        pending_ = [this, planned = std::move(*plan)](bool replace) mutable {
            if (replace)
                return finishSave(std::move(planned));
            std::optional<std::string> kept = std::move(planned.previewPath);
            // Without a preview path finishSave() writes the design alone; the name set aside in
            // kept goes on to the status line.
            planned.previewPath.reset();
            // Kept, a preview that already shows the same picture loses nothing.
            if (holdsPicture(*kept, session_.previewPicture()))
                kept.reset();
            return finishSave(std::move(planned), std::move(kept));
        };
        return reply;
    }
    return finishSave(std::move(*plan));
}

// Writes what was planned and then marks it saved. If writing throws, markSaved() is not reached,
// so the session is not marked saved and the undo history remains.
Reply DesignDocument::finishSave(SavePlan plan, std::optional<std::string> keptPreview)
{
    return guarded([&](Reply& reply) {
        if (plan.previewPath) {
            const FileToWrite files[] = {{plan.designPath, plan.designFile}, {*plan.previewPath, plan.previewFile}};
            writeFilesAtomically(files);
        } else {
            writeFileAtomically(plan.designPath, plan.designFile);
        }
        // Reading the flag also resets it, so a hold lasts for one save. If the write above
        // throws, the flag stays set, but saveWith() sets it afresh before the next one.
        if (std::exchange(holdSave_, false)) {
            // The reply carries no status or refresh yet; those come from savedWritten().
            held_ = HeldSave{std::move(plan), std::move(keptPreview)};
            return;
        }
        markSaved(plan, keptPreview, reply);
    });
}

void DesignDocument::markSaved(const SavePlan& plan, const std::optional<std::string>& keptPreview, Reply& reply)
{
    // What was not written stays a change to save, and the status line says
    // the preview was left out rather than that all was saved.
    if (keptPreview)
        session_.markSavedWithoutPreview(plan.designPath);
    else
        session_.markSaved(plan.designPath);
    history_.clear();
    // A saved mirror image is the design now: nothing left to undo.
    reply.refresh(NameChanged | DesignChanged);
    // The name is read from the session only after it was marked with the path just written.
    reply.status(keptPreview ? savedWithoutPreviewStatus(session_.fileName(), *keptPreview)
                             : savedStatus(session_.fileName()));
}

// Completes a held save once the caller knows it was written. The held plan is taken out first, so
// a second call finds none and returns an empty reply.
Reply DesignDocument::savedWritten()
{
    Reply reply;
    if (!held_)
        return reply;
    const HeldSave held = std::move(*held_);
    held_.reset();
    markSaved(held.plan, held.keptPreview, reply);
    return reply;
}

// Gives up a held save: nothing is marked saved, and the undo history is kept.
Reply DesignDocument::savedNotWritten(const std::string& reason)
{
    Reply reply;
    reply.done = false;
    // Copied before held_ is reset, because the path lives inside it. With no held save the
    // session's own file name is used.
    const std::string name = held_ ? held_->plan.designPath : session_.fileName();
    held_.reset();
    reply.box(BoxKind::Error, "Cannot save " + fileNamePart(name) + ".\n" + reason);
    return reply;
}

// Saves into memory under the session's own file name, without the questions about the track or
// about replacing a preview.
Reply DesignDocument::saveInto(std::vector<FileImage>& files)
{
    pending_ = nullptr;
    return guarded([&](Reply& reply) {
        const std::string path = session_.fileName();
        const SavePlan plan = session_.planSave(path);
        std::vector<FileImage> out;
        out.push_back({fileNamePart(plan.designPath), plan.designFile});
        // As on disk, an untouched preview is not given again: the player
        // already has it beside the design, and each file is a download.
        if (plan.previewPath)
            out.push_back({fileNamePart(*plan.previewPath), plan.previewFile});
        session_.markSaved(path);
        history_.clear();
        // Assigned only after the planning has succeeded, so an error there leaves the caller's
        // list as it was.
        files = std::move(out);
        reply.refresh(NameChanged | DesignChanged);
        reply.status(savedStatus(session_.fileName()));
    });
}

Reply DesignDocument::answer(bool yes)
{
    if (!pending_)
        return {};
    // Taken out before it is run, because it may ask again: a yes to the track question can lead
    // savePlanned() to store the preview question in pending_. Clearing afterwards would wipe out
    // that second question.
    auto finish = std::move(pending_);
    // Moving from a function object does not promise to leave it empty, so it is cleared
    // explicitly.
    pending_ = nullptr;
    return finish(yes);
}

} // namespace rw

namespace rw {

namespace {

// "piece 5 (left quarter turn 5 tiles)" at the start of a status line.
std::string capitalised(std::string text)
{
    // Only the letters a to z are changed; a text that starts with a digit, a capital or any other
    // byte is returned as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

bool hasPiece(const std::vector<TrackElement>& track, std::size_t position) { return position < track.size(); }

// Takes a position counted from 0 and names it from 1: position 12 in a track of 12 pieces gives
// "The track has no piece 13; it has 12 pieces."
std::string noSuchPiece(const std::vector<TrackElement>& track, std::size_t position)
{
    return "The track has no piece " + std::to_string(position + 1) + "; it has "
         + std::to_string(track.size()) + (track.size() == 1 ? " piece" : " pieces") + ".";
}

} // namespace

// The shared first check of the track commands: a ready refusal to return, or nothing when a track
// is there to edit.
std::optional<Reply> DesignDocument::noTrack() const
{
    if (!session_.isLoaded())
        return refusal("No design is open");
    if (session_.isMaze())
        return refusal("A maze has no track pieces to edit");
    return std::nullopt;
}

// The common end of the track commands. The whole new list goes to the session as one undoable
// edit, and the session can still refuse it. The status shown is the message the session returns,
// not the text passed in.
Reply DesignDocument::editTrack(std::vector<TrackElement> elements, std::string status)
{
    return edit([&](Reply& reply) {
        const CommandResult result = session_.setTrack(elements, std::move(status));
        if (!took(reply, result))
            return;
        reply.refresh(result.changes);
        if (!result.message.empty())
            reply.status(result.message);
    });
}

Reply DesignDocument::insertPiece(std::size_t position, TrackElement element)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    std::vector<TrackElement> track = session_.track();
    // A position equal to the size is allowed and means the end of the track, which is how
    // buildForward() appends.
    if (position > track.size())
        return refusal(noSuchPiece(track, position));
    // A full layout is among refusalAt's reasons, so the command and the
    // offers at the place say the same.
    if (std::string why = refusalAt(session_.trackRules(), track, position, PlaceKind::Insert, element); !why.empty())
        return refusal(capitalised(std::string(pieceName(element.code))) + " cannot go there: " + why + ".");
    track.insert(track.begin() + std::ptrdiff_t(position), element);
    return editTrack(std::move(track), capitalised(pieceWords(position, element.code)) + " built");
}

Reply DesignDocument::buildForward(TrackElement element) { return insertPiece(session_.track().size(), element); }

Reply DesignDocument::replacePiece(std::size_t position, TrackElement element)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    std::vector<TrackElement> track = session_.track();
    // Stricter than for inserting: the position must hold a piece already, so the end of the track
    // is refused.
    if (!hasPiece(track, position))
        return refusal(noSuchPiece(track, position));
    if (std::string why = refusalAt(session_.trackRules(), track, position, PlaceKind::Replace, element); !why.empty())
        return refusal(capitalised(std::string(pieceName(element.code))) + " cannot go there: " + why + ".");
    // The flags are replaced along with the code, so a chain lift on the old piece stays only if
    // the new element has it too.
    track[position] = element;
    return editTrack(std::move(track), capitalised(pieceWords(position, element.code)) + " put in");
}

Reply DesignDocument::deletePieces(std::size_t position, std::size_t count)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    std::vector<TrackElement> track = session_.track();
    // The count is compared with what is left after position, because position + count could wrap
    // round for a huge count. The subtraction is sound since position was just found to be inside
    // the track. With 10 pieces, position 8 and count 3, only 2 are left, and the refusal names
    // piece 11, the first one missing.
    if (count == 0 || !hasPiece(track, position) || count > track.size() - position)
        return refusal(noSuchPiece(track, std::max(position, track.size())));
    track.erase(track.begin() + std::ptrdiff_t(position), track.begin() + std::ptrdiff_t(position + count));
    // The range is inclusive and counts from 1: position 4 with count 3 reads "Pieces 5-7".
    const std::string what = count == 1 ? "Piece " + std::to_string(position + 1)
                                        : "Pieces " + std::to_string(position + 1) + "-" + std::to_string(position + count);
    return editTrack(std::move(track), what + " deleted");
}

Reply DesignDocument::toggleChainLift(std::size_t position)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    std::vector<TrackElement> track = session_.track();
    if (!hasPiece(track, position))
        return refusal(noSuchPiece(track, position));
    TrackElement& element = track[position];
    // This is the state after the toggle. Only switching on is checked against the ride's rules,
    // so a lift the ride does not take can still be removed.
    const bool on = !(element.flags & ChainLiftBit);
    if (on && !rideTakesChainLift(session_.trackRules(), element.code))
        return refusal(capitalised(rideTypeName(session_.design().rideType())) + " takes no chain lift on "
                       + pieceWords(position, element.code) + ".");
    element.flags ^= ChainLiftBit;
    return editTrack(std::move(track), std::string(on ? "Chain lift on " : "Chain lift off ") + pieceWords(position, element.code));
}

Reply DesignDocument::toggleInverted(std::size_t position)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    std::vector<TrackElement> track = session_.track();
    if (!hasPiece(track, position))
        return refusal(noSuchPiece(track, position));
    TrackElement& element = track[position];
    const bool on = !(element.flags & InvertedBit);
    // Unlike the chain lift, this depends on the ride alone and not on the piece; turning a piece
    // upright is not checked here.
    if (on && !rideTakesInverted(session_.trackRules()))
        return refusal(capitalised(rideTypeName(session_.design().rideType())) + " builds no piece inverted.");
    element.flags ^= InvertedBit;
    return editTrack(std::move(track), capitalised(pieceWords(position, element.code)) + (on ? " inverted" : " upright"));
}

Reply DesignDocument::setColourScheme(std::size_t position, int scheme)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    std::vector<TrackElement> track = session_.track();
    if (!hasPiece(track, position))
        return refusal(noSuchPiece(track, position));
    if (scheme < 0 || scheme > 3)
        return refusal("A track colour scheme is 0 to 3, not " + std::to_string(scheme) + ".");
    TrackElement& element = track[position];
    // Clears the old scheme before setting the new one and leaves the other flag bits alone. The
    // range check above keeps the shifted value within two bits.
    element.flags = std::uint8_t((element.flags & ~ColourSchemeBits) | (scheme << ColourSchemeShift));
    return editTrack(std::move(track), capitalised(pieceWords(position, element.code)) + " in colour scheme "
                                           + std::to_string(scheme));
}

Reply DesignDocument::replaceTrack(std::span<const TrackElement> elements)
{
    if (auto refused = noTrack())
        return std::move(*refused);
    // Checked before the rules, so a track that is too long is refused with both counts.
    if (elements.size() > elementRoom(session_.design()))
        return refusal("The design has room for " + std::to_string(elementRoom(session_.design()))
                       + " pieces at most; this track has " + std::to_string(elements.size()) + ".");
    if (std::string why = trackRefusal(session_.trackRules(), elements); !why.empty())
        return refusal(capitalised(why) + ".");
    return editTrack(std::vector<TrackElement>(elements.begin(), elements.end()), "Track replaced");
}

Reply DesignDocument::newDesign(std::string_view rideType, std::size_t stationLength)
{
    // Every ride type a track can be built for, as the ride type list names them.
    ChoiceLists all;
    std::size_t count = 0;
    // The names are looked up among all listed ride types and not in the session's choices, which
    // depend on the design now open. The maze is left out because it has no track pieces.
    for (const std::uint8_t code : RideTypeList)
        if (code != ride::HedgeMaze)
            all.rideTypes[count++] = code;
    const NamedEntry entry = findNamedEntry(all, ChoiceList::RideTypes, rideType);
    if (entry.index < 0)
        return refusal(entry.refusal);
    // Built in a session of its own, so a refusal leaves the open design untouched.
    DesignSession made;
    const CommandResult result = made.startNew(all.rideTypes[std::size_t(entry.index)], stationLength);
    Reply reply;
    if (!took(reply, result))
        return reply;
    session_ = std::move(made);
    history_.clear();
    pending_ = nullptr;
    // Set without looking at the new track, so that saving it while it is still open or
    // overlapping raises the question.
    openedClosed_ = openedClear_ = true;
    reply.refresh(result.changes);
    reply.status("New " + rideTypeName(session_.design().rideType()));
    return reply;
}

PlaceOffers DesignDocument::offersAt(std::size_t position, PlaceKind kind) const
{
    if (!session_.isLoaded() || session_.isMaze())
        return {};
    // Uses the same track rules as insertPiece() and replacePiece(); the rw:: prefix selects the
    // free function over this member.
    return rw::offersAt(session_.trackRules(), session_.track(), position, kind);
}

} // namespace rw
