#pragma once

// What counts as a design of the first game, decided once for every front
// before a file is opened.
//
// The game saves a design that decodes to exactly 8,058 bytes (original
// layout) or 8,198 bytes (expansion layout). Bits 2 and 3 of the flags byte
// give the file's generation: 0 the original layout, 1 the expansion layout,
// 2 a RollerCoaster Tycoon 2 design (.TD6, which decodes to 24,735 or 19,235
// bytes), 3 a later format (.TD7). The container and its checksum are the
// same for all of them, so only these facts tell them apart.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rw {

inline constexpr std::size_t OriginalDesignSize = 8058;
inline constexpr std::size_t ExpansionDesignSize = 8198;
// Far above any design and far below trouble: a file that would decode to
// more is not a design, and decoding stops there.
inline constexpr std::size_t MaxDecodedDesignSize = 64 * 1024;

enum class DesignFileKind {
    Design,           // the first game's: opens
    SecondGameDesign, // RollerCoaster Tycoon 2 (.TD6): refused
    LaterFormat,      // generation 3 (.TD7): refused
    NotADesign,       // refused: too short for a track, decodes past the cap, a block cut short by
                      // the end of the data, or neither the size nor the checksum of a game's file
};

enum class ChecksumEdition {
    Original,        // the original game and its first expansion pack
    SecondExpansion, // the second expansion pack
    Mismatch,
    Missing,         // a file too short to hold one
};

struct [[nodiscard]] DesignFileCheck {
    DesignFileKind kind = DesignFileKind::NotADesign;
    ChecksumEdition checksum = ChecksumEdition::Missing;
    std::uint32_t storedChecksum = 0;
    std::uint32_t expectedChecksum = 0; // what the original game would store
    // The decoded design; empty unless kind is Design.
    std::vector<std::uint8_t> design;
    // Set when the design decodes to another length than its layout's.
    std::optional<std::size_t> unusualSize;
};

// Whether the game itself saved the design: the checksum of one of its
// editions over a design of a size it saves. The game writes nothing else,
// so a file of another size was made by other means, whatever its checksum.
// A design this program saved carries the original game's checksum as well
// and cannot be told from one the game saved.
enum class DesignOrigin {
    EditedByHand,
    SavedByGame,
};
[[nodiscard]] DesignOrigin designOrigin(const DesignFileCheck& check);

// Decodes the file image (never past MaxDecodedDesignSize) and says what it is.
DesignFileCheck checkDesignFile(std::span<const std::uint8_t> file);

// The checksum trailer alone: which edition wrote it.
[[nodiscard]] ChecksumEdition checksumEdition(std::span<const std::uint8_t> file, std::uint32_t* stored = nullptr,
                                              std::uint32_t* expected = nullptr);

// The kind as records name it: "design", "rct2-design" or "not-a-design"
// (a later format is not a design this program knows either).
const char* kindName(DesignFileKind kind);

// The player's sentence for a refused kind: "NAME is ...". Empty for Design.
std::string refusalText(DesignFileKind kind, const std::string& name);

// The notices opening such a file gives: an unusual size, a checksum that
// matches no edition. Empty when there is nothing to say.
[[nodiscard]] std::vector<std::string> fileNotices(const DesignFileCheck& check, const std::string& name);

// A file read for the design it holds, as every front reads one: checked,
// refused in the player's words, or kept as stored with the notices opening
// it gives. The one sequence that opening, decoding, scanning and looking for
// duplicates share.
struct [[nodiscard]] StoredDesign {
    DesignFileCheck check;              // the design itself is check.design
    std::string refusal;                // set when check.kind is not Design
    std::vector<std::string> notices;   // fileNotices(), for a design
    bool isDesign() const { return refusal.empty(); }
};
StoredDesign readStoredDesign(const std::string& path, std::span<const std::uint8_t> file);

} // namespace rw
