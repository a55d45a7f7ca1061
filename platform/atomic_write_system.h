#pragma once

// What an atomic write asks of the system it runs on. atomic_write.cpp puts
// these steps together into the one transaction every system shares (what is
// written first, what is kept to go back to, what is put back when a step
// fails); file_io.cpp takes each step with POSIX calls, file_io_windows.cpp
// with the Windows API. Paths are UTF-8 here as everywhere else.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file_io.h"

namespace rw::atomic_write {

// Why a step failed, in the words the user is shown (the POSIX ones, on
// Windows too); nothing when it did not fail.
using Failure = std::optional<std::string>;

// A complete, closed hidden file beside its target. Until it is renamed into
// place or removed, the signal handler may remove it: slot is where it finds
// it, or -1 where the table had no room.
struct Temporary {
    std::string path; // empty once the file is no longer the writer's
    int slot = -1;
};

// A file to be replaced and the temporary that is to replace it.
struct Replacement {
    std::string target; // where a symbolic link leads, on POSIX systems
    bool existed = false;
    Temporary temporary;
};

// Finds what path names, refuses a folder, pipe or device there, and writes
// bytes to a new hidden file in the target's folder, flushed to disk when
// Flushed. On POSIX systems the new file takes the mode, and where allowed
// the owner, of the file it is to replace. into.temporary is set the moment
// the file exists, so that after a later failure the caller still has it to
// remove.
Failure writeTemporary(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability,
                       Replacement& into);

// The signal handler is to leave this temporary alone from now on.
void untrack(int slot) noexcept;

// A second name for the file a target holds, kept while a group of files is
// replaced.
struct Backup {
    std::string path; // empty when there is none (left to remove)
    // An empty placeholder instead of a hard link: the target's file has yet
    // to be moved onto it, just before the target is replaced.
    bool aside = false;
};

// Gives target's file a hidden second name beside it: a hard link where the
// folder has them, or else an empty placeholder. Sets backup on success only.
Failure keepBackup(const std::string& target, Backup& backup);

// Renames from to to, in place of whatever file is there.
Failure moveOver(const std::string& from, const std::string& to);

// Renames from to to where nothing is at to, in one step where the system
// has one (a rename that refuses to replace); exists is set when something
// was there, which is then left as it was.
Failure moveToNew(const std::string& from, const std::string& to, bool& exists);

// Whether the file at path could be removed.
bool removeFile(const std::string& path);

// The folder a file is in, for names beside it.
std::string folderOf(const std::string& path);

// Flushes the folder's entries to disk where a rename is not durable without
// it. A folder that cannot be flushed is left as it is.
void syncFolder(const std::string& folder) noexcept;

// From holdSignals to the matching releaseSignals, whatever would end the
// program from outside (SIGINT and SIGTERM; Ctrl+C or a closing console on
// Windows) waits, in the calling thread. Holds nest.
void holdSignals() noexcept;
void releaseSignals() noexcept;

class HeldSignals {
public:
    HeldSignals() noexcept { holdSignals(); }
    ~HeldSignals() { releaseSignals(); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
};

} // namespace rw::atomic_write
