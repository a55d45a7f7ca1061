#pragma once

// A design's preview picture lives beside it: same folder, same stem,
// extension .TP4. Designs come from Windows, where letter case does not
// matter, so on a case-sensitive file system "loop.tp4" serves too, and a
// preview finds its design "loop.td4" the same way.

#include <array>
#include <string>
#include <string_view>

namespace rw {

// The path without its extension, plus ".TP4", whether or not it exists.
std::string companionPreviewName(std::string_view designPath);

// Every spelling the companion preview may have, in the order they are
// tried: companionPreviewName() first, then ".tp4" in the other letter cases
// in name order.
std::array<std::string, 4> companionPreviewCandidates(std::string_view designPath);

// The companion preview that exists: companionPreviewName() itself, or else a
// file of exactly the same stem whose extension is ".tp4" in another letter
// case (the first in name order). Empty when there is none.
std::string findCompanionPreview(std::string_view designPath);

// For reading the preview: as findCompanionPreview(), but whatever has the
// name counts, a folder, a pipe or a link to nothing too, so that reading
// it says what is wrong with it where passing it over would leave the
// player wondering where the preview went.
std::string companionPreviewToRead(std::string_view designPath);

// The other way: the design a preview picture belongs to, found the same way
// (".TD4" first, then ".td4" in the other letter cases in name order).
std::string companionDesignName(std::string_view previewPath);
std::array<std::string, 4> companionDesignCandidates(std::string_view previewPath);
std::string findCompanionDesign(std::string_view previewPath);

} // namespace rw
