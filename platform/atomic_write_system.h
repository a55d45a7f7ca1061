#pragma once

// What an atomic write asks of the system it runs on. atomic_write.cpp puts
// these steps together into the one transaction every system shares (what is
// written first, what is kept to go back to, what is put back when a step
// fails); file_io.cpp takes each step with POSIX calls, file_io_windows.cpp
// with the Windows API. Paths are UTF-8 here as everywhere else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// ---- Hidden files and the journal of a group of files -----------------
//
// Every hidden file the writes make is named ".rw-" and a few random letters
// and digits (RandomLetters on POSIX systems, RandomLettersWindows on
// Windows, where letter case does not count): a temporary as that, a backup
// with BackupSuffix, a journal with JournalSuffix. tidyFolder() goes by
// these names and nothing else.
inline constexpr const char* BackupSuffix = ".old";
inline constexpr const char* JournalSuffix = ".journal";
inline constexpr std::size_t RandomLetters = 6;
inline constexpr std::size_t RandomLettersWindows = 7;

// A temporary file last written longer ago than this belongs to a run that
// is over: a write keeps its temporary for as long as it takes to write and
// flush a few hundred kilobytes, and even a slow network share does that in
// seconds. An hour leaves room for a machine that was suspended mid-write,
// and still clears what a run that was killed left the same day.
inline constexpr long AbandonedAfterSeconds = 60 * 60;

// A journal kept open, and locked against other runs, while a group of files
// is replaced. handle: a descriptor or a HANDLE; -1 when there is none.
struct Journal {
    std::string path;
    std::intptr_t handle = -1;
};

// Creates a new journal in folder holding content, and keeps it locked.
Failure createJournal(const std::string& folder, std::span<const std::uint8_t> content, Journal& journal);
// Removes the journal and lets go of it; nothing when there is none.
void endJournal(Journal& journal) noexcept;
// Takes the journal at path when the run that wrote it has ended (it is not
// locked any more) and it is this user's, with its content; false when it is
// still in use, gone, or not one of ours to take.
bool takeAbandonedJournal(const std::string& path, Journal& journal, std::vector<std::uint8_t>& content);
// Whether the hidden file at path is a temporary file that its run left
// behind: a regular file (on POSIX systems this user's) last written more
// than AbandonedAfterSeconds ago.
bool isAbandonedTemporary(const std::string& path);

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
// Windows) waits, whichever thread it comes to: blocked in the calling
// thread, and put off by this program's handler in the others. Holds nest.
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
