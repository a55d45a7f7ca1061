#pragma once

// Reading and writing whole files, for the window and the tool alike. Every
// failure is a FileError naming the file, with the system's reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/memory_stream.h"

namespace rw {

// A file that could not be read or written. Carries what the user needs to
// hear: which file, whether it was being opened or created, and the system's
// reason.
class [[nodiscard]] FileError : public std::runtime_error {
public:
    // Exists: a file that was to be new was found there when it came to be
    // put in place, and was left as it was.
    enum class Kind { Open, Create, Exists };

    FileError(Kind kind, std::string path, std::string reason);

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    // What a front tells the player: "Cannot open file PATH." with the
    // reason on the line below.
    std::string message() const { return std::string(what()) + ".\n" + reason_; }

private:
    Kind kind_;
    std::string path_;
    std::string reason_;
};

// Real designs are a few hundred bytes and previews 52,000; anything near a
// mebibyte is not one of ours, and reading it whole would only waste memory.
inline constexpr std::size_t MaxInputFileSize = std::size_t(1) << 20;
// A picture to make a preview of is compressed, so one worth shrinking is
// often larger than any design; this still refuses what is plainly not one.
inline constexpr std::size_t MaxPictureFileSize = std::size_t(64) << 20;

// The whole content of a regular file of at most cap bytes. A folder, a pipe
// or a device is refused without waiting on it, a file larger than cap is
// refused before any of it is read, and one that grows past cap while it is
// being read is refused too; no more than cap + 1 bytes are ever held.
// Throws FileError (Open).
[[nodiscard]] std::vector<std::uint8_t> readFileCapped(const std::string& path, std::size_t cap);

// The refusal readFileCapped gives a file of size bytes over cap, for a front
// that learns a file's size before it has the file (a browser's).
FileError fileTooLarge(const std::string& path, std::uintmax_t size, std::size_t cap);

// Whether a write waits for the disk. Either way the file is replaced whole
// or not at all; without Flushed a power cut soon after may lose the new
// content, which suits what is simply made again (a picture drawn from a
// design) and costs a save a good part of its time.
enum class Durability { Flushed, Unflushed };

// Replaces path with bytes, or creates it, so that path always holds either
// the old content or the whole new one. The bytes go to a hidden temporary
// file beside it that is flushed to disk (when Flushed) and then renamed over
// path; the new file keeps the mode (and, where allowed, the owner) of the
// file it replaces, or gets the usual 0666 less the umask. A symbolic link is written through:
// the file it points to is replaced and the link stays. An existing folder,
// pipe or device at path is refused before anything is written.
// Throws FileError (Create); the temporary file never outlives a failure.
void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         Durability durability = Durability::Flushed);

// Writes bytes into path itself: the file is created if need be, emptied
// and written, and stays the same file throughout. For what is thrown away
// when it goes wrong (a thumbnail), and for a caller that created path and
// reads it back through a descriptor it holds: a rename would leave that
// descriptor on the old, empty file. Refuses a folder, pipe or device without
// waiting on it. Throws FileError (Create); a file emptied that could not be
// written whole (a full disk) is removed first, or left empty where its
// folder forbids removing it, so no part of the new content is ever left.
void writeFileInPlace(const std::string& path, std::span<const std::uint8_t> bytes);

struct FileToWrite {
    std::string path;
    std::span<const std::uint8_t> bytes;
    // false: path must not exist. Whatever is there, even when it appeared
    // a moment ago, is left alone and the write fails with Kind::Exists: the
    // file is put in place by a rename that refuses to replace, not by a
    // look followed by a rename.
    bool mayReplace = true;
};

// Writes files that belong together (a design and its preview) so that they
// all change or, as far as the system allows, none does.
//
// First every file's temporary is written and flushed to disk; a full disk, a
// missing or read-only folder or a refused target fails here, and then no
// target has been touched and no temporary is left. Only then are the targets
// replaced, one by one in the given order, with SIGINT and SIGTERM held off
// (in every thread, where removeTemporaryFilesOnSignals() set the handler). If a replacement fails, the targets already replaced are
// put back: one that existed gets its previous file back, one that did not is
// removed. If even putting one back fails, its previous content is left in a
// hidden file beside it, and the error's reason names that file.
//
// Not guaranteed: another program looking between two replacements sees the
// new first file with the old second. A crash or SIGKILL at that moment
// leaves them so until a later tidyFolder() on their folder finishes or
// undoes the write, from the journal written beside them (for files that
// share a folder). Throws FileError (Create) naming the file that failed.
void writeFilesAtomically(std::span<const FileToWrite> files, Durability durability = Durability::Flushed);

// What tidyFolder() found and did about it, in the words a front shows
// beside path.
struct TidyNote {
    std::string path;
    std::string text;
};

// Clears what writes that never ended left in folder, going by the names
// those writes give their hidden files (".rw-" and a few letters) and
// nothing else:
// - A group of files (a design and its preview) cut short while its targets
//   were being replaced left a journal naming them. If none had been
//   replaced yet, the write is undone: its temporary files go and each
//   target is as it was. If some had, it is completed: the temporary files
//   still there are put in place, so the group is whole and new. Either way
//   the backups go too, and a note says which it was. A journal whose run is
//   still going (it holds it locked) is left alone.
// - Temporary files no journal names, this user's and last written more than
//   an hour ago, are removed, with one note for them all.
// Anything that cannot be done is left as it is, with a note saying why.
std::vector<TidyNote> tidyFolder(const std::string& folder);

// Installs, once, a handler for SIGINT and SIGTERM that removes the temporary
// files being written at that moment and then lets the signal take its
// default course. A signal whose handler a front has already set is left
// alone; that front can call removeLiveTemporaryFiles() from its own handler.
// The temporary files are tracked whether or not this was called.
void removeTemporaryFilesOnSignals();

// Removes the temporary files being written right now. Async-signal-safe.
void removeLiveTemporaryFiles() noexcept;

// Seams for the tests to act at the two moments that matter; both are null in
// the programs.
namespace file_io_hooks {
// Every temporary file is complete and no target has been touched yet.
inline void (*afterTemporariesWritten)() = nullptr;
// Called before the index-th target is replaced, with the signals held off.
inline void (*beforeReplacing)(std::size_t index) = nullptr;
} // namespace file_io_hooks

} // namespace rw
