/*
 * Sorts a file's bytes into a design that can be opened or a kind to refuse, and words the result
 * for the player. readStoredDesign drives the sequence: checkDesignFile compares the trailer,
 * decodes the data and weighs flags, size and checksum together, and its result then selects
 * either refusalText or fileNotices. designOrigin reads the same result later without going back
 * to the file. The functions keep no state between calls; what one learns reaches the next through
 * DesignFileCheck.
 */
#include "design/design_file.h"

#include "design/design_view.h"
#include <algorithm>
#include <iterator>

#include "design/track_codec.h"
#include "platform/path_names.h"

namespace rw {

namespace {

constexpr std::size_t TrailerSize = 4;
constexpr std::uint8_t GenerationBits = 0x0C;
constexpr int GenerationShift = 2;
constexpr std::size_t SecondGameSizes[] = {24735, 19235};

// A comma goes before a digit when the number of digits still to come, itself included, is a
// multiple of three: for 24735 that is at i = 2, giving "24,735". The i > 0 test keeps 123456 from
// starting with a comma.
std::string withThousands(std::size_t n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

// A file under four bytes returns Missing with both outputs untouched, so callers set them
// beforehand. The expected value is the original edition's even when the trailer matches the
// second expansion.
ChecksumEdition checksumEdition(std::span<const std::uint8_t> file, std::uint32_t* stored, std::uint32_t* expected)
{
    if (file.size() < TrailerSize)
        return ChecksumEdition::Missing;
    const std::size_t n = file.size() - TrailerSize;
    // The trailer is little-endian. Each byte is widened before its shift, since a plain byte
    // would promote to signed int and a high one shifted by 24 would reach the sign bit.
    const std::uint32_t value = std::uint32_t(file[n]) | std::uint32_t(file[n + 1]) << 8
                              | std::uint32_t(file[n + 2]) << 16 | std::uint32_t(file[n + 3]) << 24;
    const auto encoded = file.first(n);
    // Every edition's trailer is the same register less its own constant,
    // so the bytes are summed once.
    const std::uint32_t sum = trackChecksum(encoded, 0);
    const std::uint32_t original = sum - OriginalChecksumConstant;
    if (stored)
        *stored = value;
    if (expected)
        *expected = original;
    if (value == original)
        return ChecksumEdition::Original;
    if (value == sum - SecondExpansionChecksumConstant)
        return ChecksumEdition::SecondExpansion;
    return ChecksumEdition::Mismatch;
}

DesignFileCheck checkDesignFile(std::span<const std::uint8_t> file)
{
    DesignFileCheck check;
    // Done before decoding, so a refused file still reports its checksum fields.
    check.checksum = checksumEdition(file, &check.storedChecksum, &check.expectedChecksum);
    bool cutShort = false;
    std::optional<std::vector<std::uint8_t>> decoded = decodeTrackBytes(file, MaxDecodedDesignSize, &cutShort);
    // The game writes whole blocks only, so a block the data ends inside is
    // a file cut off or one that never was a design.
    if (!decoded || cutShort)
        return check; // NotADesign
    const DesignView design(*decoded);
    // Flags of 0x08 give generation 2 and 0x0C gives 3; the other flag bits are masked away.
    const int generation = (design.flags() & GenerationBits) >> GenerationShift;
    const std::size_t size = decoded->size();
    const bool secondGameSize = std::find(std::begin(SecondGameSizes), std::end(SecondGameSizes), size)
                             != std::end(SecondGameSizes);
    // Any bytes have a flags byte: the generation is believed only of a file
    // the game could have written, with a checksum or a size of its own.
    const bool gameChecksum =
        check.checksum == ChecksumEdition::Original || check.checksum == ChecksumEdition::SecondExpansion;
    const bool written = secondGameSize || gameChecksum;
    // One of the second game's sizes is enough here, even when the flags say generation 0 or 1. A
    // generation of 2 or 3 with neither size nor checksum behind it stays NotADesign.
    if (generation >= 2 || secondGameSize) {
        if (written)
            check.kind = generation == 3 ? DesignFileKind::LaterFormat : DesignFileKind::SecondGameDesign;
        return check;
    }
    // Room for the head and at least the end marker's pair.
    if (size < design.trackDataStart() + 2)
        return check; // NotADesign
    // A design edited by hand keeps the game's size or gets a checksum the
    // game accepts; with neither, any short run of bytes would open.
    if (size != OriginalDesignSize && size != ExpansionDesignSize && !gameChecksum)
        return check; // NotADesign
    check.kind = DesignFileKind::Design;
    // The flags choose the layout, not the size: 8,058 bytes with the expansion bit set pass the
    // test above, yet are reported as unusual against 8,198.
    const std::size_t expected = design.isExpansionLayout() ? ExpansionDesignSize : OriginalDesignSize;
    if (size != expected)
        check.unusualSize = size;
    // The view looks into the buffer given away here, so everything read through it comes earlier.
    check.design = std::move(*decoded);
    return check;
}

DesignOrigin designOrigin(const DesignFileCheck& check)
{
    // A matching checksum alone doesn't settle it: a refused file can carry one too, and so can a
    // design of unusual size.
    const bool gameChecksum =
        check.checksum == ChecksumEdition::Original || check.checksum == ChecksumEdition::SecondExpansion;
    return check.kind == DesignFileKind::Design && gameChecksum && !check.unusualSize ? DesignOrigin::SavedByGame
                                                                                      : DesignOrigin::EditedByHand;
}

const char* kindName(DesignFileKind kind)
{
    switch (kind) {
    case DesignFileKind::Design:
        return "design";
    case DesignFileKind::SecondGameDesign:
        return "rct2-design";
    case DesignFileKind::LaterFormat:
    case DesignFileKind::NotADesign:
        break;
    }
    return "not-a-design";
}

// StoredDesign::isDesign() tests only whether this text is empty, so every kind but Design must
// yield some words.
std::string refusalText(DesignFileKind kind, const std::string& name)
{
    switch (kind) {
    case DesignFileKind::Design:
        return {};
    case DesignFileKind::SecondGameDesign:
        return name + " is a RollerCoaster Tycoon 2 track design (.TD6). "
                      "Ridewright edits designs of the first game (.TD4).";
    case DesignFileKind::LaterFormat:
        return name + " is a track design in a later game's format (.TD7). "
                      "Ridewright edits designs of the first game (.TD4).";
    case DesignFileKind::NotADesign:
        break;
    }
    return name + " is not a track design (damaged or another kind of file).";
}

std::vector<std::string> fileNotices(const DesignFileCheck& check, const std::string& name)
{
    std::vector<std::string> notices;
    // The layout is read again from check.design, which checkDesignFile fills whenever it sets
    // unusualSize.
    if (check.unusualSize) {
        const bool expansion = DesignView(check.design).isExpansionLayout();
        notices.push_back(name + " is not the size the game saves (" + withThousands(*check.unusualSize)
                          + " bytes instead of " + withThousands(expansion ? ExpansionDesignSize : OriginalDesignSize)
                          + "); it was opened as it is.");
    }
    // Independent of the size notice: a design can give both, size first.
    if (check.checksum == ChecksumEdition::Mismatch || check.checksum == ChecksumEdition::Missing)
        notices.push_back(name + "'s checksum matches no edition of the game; saving writes a correct one.");
    return notices;
}

StoredDesign readStoredDesign(const std::string& path, std::span<const std::uint8_t> file)
{
    StoredDesign stored;
    stored.check = checkDesignFile(file);
    const std::string name = fileNamePart(path);
    // At most one of refusal and notices is filled, and the path serves only to name the file in
    // them.
    if (stored.check.kind != DesignFileKind::Design)
        stored.refusal = refusalText(stored.check.kind, name);
    else
        stored.notices = fileNotices(stored.check, name);
    return stored;
}

} // namespace rw
