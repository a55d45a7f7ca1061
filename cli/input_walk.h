#pragma once

// The tool's inputs: the paths given, with each folder replaced by the files
// in it.

#include <string>
#include <string_view>
#include <vector>

#include "cli/path_list.h"

namespace rw::cli {

// What a folder given as an input stands for.
enum class FolderFiles { Designs, DesignsAndPreviews, Pictures };

// The previews seen while folders were walked, so that a pass over a
// collection finds each design's companion preview without asking the disk
// four times a design.
class FolderListing {
public:
    // The preview beside designPath, in any letter case (the spelling the
    // window would pick); empty when there is none. Asks the disk only for a
    // design whose folder was not walked.
    std::string companionPreview(const std::string& designPath) const;

private:
    friend PathList expandInputs(const std::vector<std::string>&, FolderFiles, FolderListing*);
    std::vector<std::string> folders_;  // every folder a file was found in, sorted
    std::vector<std::string> previews_; // sorted
};

// Whether a folder named in this run's inputs, or one below it, could not be
// read; expandInputs has said which and why. The run then ends with Failure.
[[nodiscard]] bool walkFailedThisRun();

// The inputs with each folder replaced by the files in it, walked recursively
// and sorted so that runs are repeatable. Links to folders (junctions too)
// are not followed, and a folder reached a second time another way (a bind
// mount) is said and left out, so a walk never goes round a loop. What is
// named like a wanted file but is not one (a pipe, a device, a link to
// nothing) is kept among the inputs, for the command to refuse with its
// reason. A folder or sub-folder that cannot be read is reported at once,
// with the system's reason, and the rest of the walk goes on; a folder that
// holds no such file is kept as it is, so that the user hears it gave
// nothing. With listing, what the walk saw is
// kept there.
PathList expandInputs(const std::vector<std::string>& paths, FolderFiles wanted = FolderFiles::Designs,
                      FolderListing* listing = nullptr);

} // namespace rw::cli
