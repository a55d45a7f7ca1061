#pragma once

// Where the tool writes: -o or -d, and the guard that keeps two inputs of one
// name from writing one file in a run.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "cli/path_list.h"
#include "platform/file_io.h"

namespace CLI {
class App;
}

namespace rw::cli {

// Where a command that writes one result per input puts it: -o for a single
// input, or -d DIR under the name the single-input form would choose.
struct OutputChoice {
    std::string output;
    std::string folder;
    bool force = false;
};

// The choice made for this run's inputs. Under -d each result goes into DIR
// under its name, or into DIR/SUB where another input in another folder has
// the same name, SUB being the input's folders (keptFolders).
class OutputTargets {
public:
    // Throws CliError when -o is given with other than one input, or when
    // neither is given and the command needs one of them. Then makes -d's
    // folder, with its parents, when it is missing; throws CliError when it
    // cannot. The folders below it are made as the first file is written
    // into each, so that inputs that are all refused leave none behind.
    OutputTargets(const OutputChoice& choice, const PathList& inputs, bool outputOptional = false);

    bool force() const { return choice_.force; }
    // Neither -o nor -d: the command writes beside its input.
    bool besideInput() const { return choice_.output.empty() && choice_.folder.empty(); }
    // -o, or name in the folder -d gives input; name alone with neither.
    std::string path(const std::string& input, const std::string& name) const;

private:
    OutputChoice choice_;
    std::unordered_map<std::string, std::string> kept_;
};

// What -d's help adds to what the folder is for: where inputs of one name go.
extern const char* const KeptFoldersHelp;

// -o, -d and -f on command, into choice; what describes the file written.
void addOutputOptions(CLI::App& command, OutputChoice& choice, const std::string& output, const std::string& folder,
                      const std::string& force);

// Throws CliError when something (a dangling link included) is at path and
// force is not set, so that a command can refuse before it writes any of
// several files; and, force or not, when this run has written path already:
// two inputs of one name from different folders meet in one -d DIR, and the
// second must not silently replace the first.
void checkCanWrite(const std::string& path, bool force);

// checkCanWrite for each file, then all of them written as one unit, and
// kept in mind for the rest of the run. Throws CliError or FileError.
// Pictures are written Durability::Unflushed: each is drawn again from its
// design or picture, while a design is the player's work.
void writeOutputs(std::span<const FileToWrite> files, bool force, Durability durability = Durability::Flushed);
void writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, bool force,
                 Durability durability = Durability::Flushed);

} // namespace rw::cli
