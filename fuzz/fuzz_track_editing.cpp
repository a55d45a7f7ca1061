// The track's editing commands on the design document, in any order, on a
// design the game saved or on a new one. What offersAt offers at a place
// goes in there; what it refuses the command refuses for the same reason,
// changing nothing. A command that changed the design is one step to undo,
// and undo and redo give back its two sides byte for byte. After every
// command the track's state counts the pieces the design holds and the room
// its layout has; a design saved and opened again holds the same track.
//
// Input layout, every byte optional (missing ones read as 0):
//   setup     bit 0  a new design instead of the tests' real one; then a
//                    byte for its ride type (from the list) and one for its
//                    station's length
//   count     how many commands (low 5 bits)
//   commands  three bytes each: operation, and two arguments

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/track_codec.h"
#include "fuzz/property_check.h"
#include "rules/game_codes.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "session/design_document.h"
#include "track/track_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using rw_fuzz::Input;

const std::string Path = "/nonexistent-ridewright-fuzz/edited.TD4";

Bytes designBytes(const rw::DesignDocument& doc)
{
    const auto bytes = doc.session().design().bytes();
    return Bytes(bytes.begin(), bytes.end());
}

std::string boxText(const rw::Reply& reply)
{
    std::string text;
    for (const rw::ReplyStep& step : reply.steps)
        if (step.kind == rw::ReplyStep::Kind::Box)
            text += step.text;
    return text;
}

bool sameTrack(const std::vector<rw::TrackElement>& a, const std::vector<rw::TrackElement>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](rw::TrackElement x, rw::TrackElement y) { return x.code == y.code && x.flags == y.flags; });
}

// The state beside the design's bytes: the elements before the end marker,
// and as many two-byte elements as fit, with the marker, in the layout.
void checkState(const rw::DesignDocument& doc)
{
    if (!doc.session().isLoaded())
        return;
    const rw::DesignView design = doc.session().design();
    const auto bytes = design.bytes();
    const std::size_t start = design.trackDataStart();
    std::size_t pieces = 0;
    for (std::size_t at = start; at < bytes.size() && bytes[at] != 0xFF; at += 2)
        ++pieces;
    const std::size_t layout = design.isExpansionLayout() ? rw::ExpansionDesignSize : rw::OriginalDesignSize;
    const std::size_t room = (layout - start - 1) / 2;
    const rw::TrackState state = doc.trackState();
    RW_REQUIRE(state.pieces == pieces);
    RW_REQUIRE(state.room == room);
    RW_REQUIRE(state.spaceLeft() + state.pieces == room);
    RW_REQUIRE(state.joinsNext.size() == pieces);
    RW_REQUIRE(state.complete() == state.missing.empty());
}

// A command: refused with a box and no change, or done as one step that
// undo and redo take back and forth exactly. Returns whether it was done.
template <typename Command>
bool edit(rw::DesignDocument& doc, Command&& command)
{
    const Bytes before = designBytes(doc);
    const bool couldUndo = doc.canUndo();
    const rw::Reply reply = command();
    const Bytes after = designBytes(doc);
    RW_REQUIRE(!reply.question);
    if (!reply.done) {
        RW_REQUIRE(!boxText(reply).empty());
        RW_REQUIRE(before == after && doc.canUndo() == couldUndo);
        return false;
    }
    if (before == after) {
        RW_REQUIRE(doc.canUndo() == couldUndo);
        return true;
    }
    RW_REQUIRE(doc.canUndo() && !doc.canRedo());
    RW_REQUIRE(doc.undo().done && designBytes(doc) == before);
    checkState(doc);
    RW_REQUIRE(doc.redo().done && designBytes(doc) == after);
    return true;
}

// A piece offered at the place goes in; one refused there is refused by
// the command, which gives the same reason.
void placeFromOffers(rw::DesignDocument& doc, std::size_t position, rw::PlaceKind kind, bool takeRefused,
                     std::uint8_t pick, bool forward)
{
    const rw::PlaceOffers offers = doc.offersAt(position, kind);
    const auto place = [&](rw::TrackElement element) {
        return forward                         ? doc.buildForward(element)
             : kind == rw::PlaceKind::Insert ? doc.insertPiece(position, element)
                                               : doc.replacePiece(position, element);
    };
    if (!takeRefused && !offers.offered.empty()) {
        const rw::TrackElement element = offers.offered[pick % offers.offered.size()];
        RW_REQUIRE(edit(doc, [&] { return place(element); }));
        const std::vector<rw::TrackElement> track = doc.session().track();
        RW_REQUIRE(position < track.size() && track[position].code == element.code
                   && track[position].flags == element.flags);
    } else if (!offers.refused.empty()) {
        const rw::PieceRefusal refused = offers.refused[pick % offers.refused.size()];
        const Bytes before = designBytes(doc);
        const rw::Reply reply = place({refused.code, 0});
        RW_REQUIRE(!reply.done && boxText(reply).find(refused.reason) != std::string::npos);
        RW_REQUIRE(designBytes(doc) == before);
    } else if (offers.offered.empty()) {
        // Nothing either way: a place the track does not have.
        RW_REQUIRE(!edit(doc, [&] { return place({0, 0}); }));
    }
}

std::vector<std::uint8_t> buildableRideTypes()
{
    std::vector<std::uint8_t> codes;
    for (const std::uint8_t code : rw::RideTypeList)
        if (code != rw::ride::HedgeMaze)
            codes.push_back(code);
    return codes;
}

std::string rideTypeWords(std::uint8_t pick)
{
    static const std::vector<std::uint8_t> codes = buildableRideTypes();
    const std::uint8_t code = codes[pick % codes.size()];
    switch ((pick >> 6) % 3) {
    case 0: return std::to_string(code);
    case 1: return rw::rideTypeName(code);
    default: return "no such ride " + std::to_string(pick);
    }
}

void run(rw::DesignDocument& doc, std::uint8_t operation, std::uint8_t a, std::uint8_t b)
{
    const std::size_t n = doc.session().track().size();
    // Now and then a place past the end of the track.
    const std::size_t beyond = (operation & 0x80) ? n + 1 + a % 2 : 0;
    const std::size_t at = beyond ? beyond : a % (n + 1);
    const bool takeRefused = (operation & 0x40) != 0;
    switch (operation % 12) {
    case 0: placeFromOffers(doc, at, rw::PlaceKind::Insert, takeRefused, b, false); break;
    case 1: placeFromOffers(doc, beyond ? beyond : a % std::max<std::size_t>(n, 1), rw::PlaceKind::Replace, takeRefused, b, false); break;
    case 2: placeFromOffers(doc, n, rw::PlaceKind::Insert, takeRefused, b, true); break;
    case 3: {
        const std::size_t count = takeRefused ? 0 : 1 + b % 4;
        const bool fits = count > 0 && at < n && count <= n - at;
        const bool done = edit(doc, [&] { return doc.deletePieces(at, count); });
        RW_REQUIRE(done == fits);
        if (done)
            RW_REQUIRE(doc.session().track().size() == n - count);
        break;
    }
    case 4: edit(doc, [&] { return doc.toggleChainLift(at); }); break;
    case 5: edit(doc, [&] { return doc.toggleInverted(at); }); break;
    case 6: {
        const int scheme = int(b % 6) - 1;
        const bool done = edit(doc, [&] { return doc.setColourScheme(at, scheme); });
        RW_REQUIRE(done == (at < n && scheme >= 0 && scheme <= 3));
        if (done)
            RW_REQUIRE(((doc.session().track()[at].flags >> 4) & 3) == scheme);
        break;
    }
    case 7: {
        const std::vector<rw::TrackElement> track = doc.session().track();
        std::vector<rw::TrackElement> elements;
        const std::size_t room = doc.trackState().room;
        switch (b % 4) {
        case 0: {
            // The track through its text: the same track, so no change.
            const rw::TrackTextRead read = rw::readTrackText(rw::writeTrackText(track));
            if (read.ok()) {
                const Bytes before = designBytes(doc);
                RW_REQUIRE(edit(doc, [&] { return doc.replaceTrack(read.elements); }));
                RW_REQUIRE(designBytes(doc) == before);
            }
            return;
        }
        case 1: elements.assign(track.begin(), track.begin() + std::ptrdiff_t(n == 0 ? 0 : a % n)); break;
        case 2:
            // The layout's room, full or one past it, in a straight line:
            // a track that circles one place would be as many pieces in
            // each other's way as there are pairs of them, which takes the
            // state long enough to stall the search.
            elements.assign(room + 1 - a % 3, rw::TrackElement{0, 0});
            break;
        default:
            elements.assign(1 + a % 8, rw::TrackElement{a, b});
            break;
        }
        const bool done = edit(doc, [&] { return doc.replaceTrack(elements); });
        if (elements.size() > room)
            RW_REQUIRE(!done);
        if (done)
            RW_REQUIRE(sameTrack(doc.session().track(), elements));
        break;
    }
    case 8:
    case 9: {
        const Bytes before = designBytes(doc);
        const bool could = operation % 12 == 8 ? doc.canUndo() : doc.canRedo();
        const rw::Reply reply = operation % 12 == 8 ? doc.undo() : doc.redo();
        if (!could)
            RW_REQUIRE(designBytes(doc) == before);
        break;
    }
    case 10: {
        // Saved and opened again: the same track, the same design.
        std::vector<rw::FileImage> files;
        if (!doc.saveInto(files).done)
            break;
        RW_REQUIRE(!files.empty());
        rw::DesignSession reopened;
        RW_REQUIRE(reopened.open(Path, files.front().bytes).opened);
        RW_REQUIRE(sameTrack(reopened.track(), doc.session().track()));
        break;
    }
    default: {
        const std::size_t length = b % 10;
        const rw::Reply reply = doc.newDesign(rideTypeWords(a), length);
        if (reply.done) {
            RW_REQUIRE(doc.session().track().size() == length && !doc.canUndo() && !doc.canRedo());
            RW_REQUIRE(doc.trackState().station);
        } else {
            RW_REQUIRE(!boxText(reply).empty());
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t setup = in.next();
    rw::DesignDocument doc;
    if (setup & 1) {
        const std::uint8_t rideType = in.next();
        const std::size_t length = 1 + in.next() % 8;
        // A name the list has (not the third form), though a ride type
        // without station pieces is refused.
        const rw::Reply reply = doc.newDesign(rideTypeWords(std::uint8_t(rideType % 128)), length);
        if (!reply.done) {
            RW_REQUIRE(!boxText(reply).empty() && !doc.session().isLoaded());
            return 0;
        }
    } else {
        static const Bytes design = [] {
            std::ifstream file(RIDEWRIGHT_SAMPLE_DESIGN, std::ios::binary);
            return Bytes(std::istreambuf_iterator<char>(file), {});
        }();
        rw::DesignSession session;
        RW_REQUIRE(session.open(Path, design).opened);
        doc = rw::DesignDocument(std::move(session));
    }
    checkState(doc);
    const std::size_t count = in.next() & 0x1F;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t operation = in.next();
        const std::uint8_t a = in.next();
        const std::uint8_t b = in.next();
        run(doc, operation, a, b);
        checkState(doc);
    }
    return 0;
}
