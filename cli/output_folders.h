#pragma once

// Which folders below -d's an input's results keep: none, unless another
// input in another folder has its name, when both would write one file.

#include <string>
#include <unordered_map>

#include "cli/path_list.h"

namespace rw::cli {

// The folders of inputs[index], joined by "/", that its results keep below
// -d's folder when they must:
// - a file a walk found: the sub-folders it was found in, below the folder
//   the user named ("" for one at the top of that folder);
// - a file the user named: the folders written before its name, without a
//   leading "/", drive or server, and without any "." or ".." (so that
//   nothing lands outside -d's folder).
std::string inputFolders(const PathList& inputs, std::size_t index);

// For each input whose name (in any letter case, whatever its extension:
// the game's system tells no case apart, and loop.TD4 and loop.TP4 are one
// design) another input in another folder shares, its inputFolders, keyed
// by the input's path; an input left out, or whose folders are "", writes
// into -d's folder itself. Inputs of one name in one folder are left out:
// folders cannot tell them apart.
std::unordered_map<std::string, std::string> keptFolders(const PathList& inputs);

} // namespace rw::cli
