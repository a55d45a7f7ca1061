// Replacing files whole, the same way on every system: the order of the
// steps, what is kept to go back to, and what is put back when a step fails.
// The steps themselves are the system's (see atomic_write_system.h).

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/atomic_write_system.h"
#include "platform/file_io.h"
#include "platform/file_reasons.h"

namespace rw {

namespace {

using namespace atomic_write;

// One file of a write, from its temporary to its replaced target. Whatever is
// still its own when it goes (a temporary not renamed into place, a backup
// not needed any more) is removed then.
struct Pending {
    std::string path; // as given, for messages
    bool mayReplace = true;
    Replacement replacement;
    bool replaced = false;
    Backup backup;
    bool movedOnto = false; // the target's file has been moved onto the placeholder
    bool keep = false;      // the earlier content could not be put back: leave it
    bool appeared = false;  // a file that was to be new was found in its place

    Pending() = default;
    ~Pending()
    {
        if (!backup.path.empty() && !keep)
            removeFile(backup.path);
        if (!replacement.temporary.path.empty())
            removeFile(replacement.temporary.path);
        untrack(replacement.temporary.slot);
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    const std::string& target() const { return replacement.target; }
    FileError failure(std::string reason) const
    {
        return FileError(appeared ? FileError::Kind::Exists : FileError::Kind::Create, path, std::move(reason));
    }
};

// Leaves the target as it was before on failure, adding to trouble what
// could not be put back.
Failure replace(Pending& p, std::string& trouble)
{
    if (p.backup.aside) {
        if (Failure failure = moveOver(p.target(), p.backup.path))
            return failure;
        p.movedOnto = true;
    }
    Temporary& temporary = p.replacement.temporary;
    bool appeared = false;
    if (Failure failure = p.mayReplace ? moveOver(temporary.path, p.target())
                                       : moveToNew(temporary.path, p.target(), appeared)) {
        if (appeared)
            p.appeared = true;
        if (p.movedOnto) {
            if (!moveOver(p.backup.path, p.target())) {
                p.backup.path.clear();
            } else {
                p.keep = true;
                trouble += "; its previous content is kept as " + p.backup.path;
            }
        }
        return failure;
    }
    // It is the target now: neither the handler nor the clean-up may remove it.
    temporary.path.clear();
    untrack(std::exchange(temporary.slot, -1));
    p.replaced = true;
    return std::nullopt;
}

// Undoes the replacements before the failed one, the latest first. Returns
// what could not be undone, for the error's reason.
std::string putBack(std::span<Pending> done)
{
    std::string trouble;
    for (auto p = done.rbegin(); p != done.rend(); ++p) {
        if (!p->replaced)
            continue;
        if (!p->replacement.existed) {
            if (!removeFile(p->target()))
                trouble += "; " + p->path + " could not be removed again";
        } else if (!moveOver(p->backup.path, p->target())) {
            p->backup.path.clear();
        } else {
            p->keep = true;
            trouble += "; the previous " + p->path + " is kept as " + p->backup.path;
        }
    }
    return trouble;
}

// So that the renames themselves survive a power cut, each folder once.
void syncFolders(std::span<const Pending> pending)
{
    std::vector<std::string> folders;
    for (const Pending& p : pending) {
        std::string folder = folderOf(p.target());
        if (std::find(folders.begin(), folders.end(), folder) != folders.end())
            continue;
        syncFolder(folder);
        folders.push_back(std::move(folder));
    }
}

} // namespace

void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability)
{
    const FileToWrite one[] = {{path, bytes}};
    writeFilesAtomically(one, durability);
}

void writeFilesAtomically(std::span<const FileToWrite> files, Durability durability)
{
    // Declared first so that it is released last, after the temporary files
    // and backups have been cleaned up.
    std::optional<HeldSignals> held;
    std::vector<Pending> pending(files.size());

    for (std::size_t i = 0; i < files.size(); ++i) {
        pending[i].path = files[i].path;
        pending[i].mayReplace = files[i].mayReplace;
        if (Failure failure = writeTemporary(files[i].path, files[i].bytes, durability, pending[i].replacement))
            throw pending[i].failure(std::move(*failure));
        if (!files[i].mayReplace && pending[i].replacement.existed) {
            pending[i].appeared = true;
            throw pending[i].failure(fileExistsReason());
        }
    }
    if (file_io_hooks::afterTemporariesWritten)
        file_io_hooks::afterTemporariesWritten();

    held.emplace();
    // A single file is replaced in one rename and needs nothing to go back to.
    if (pending.size() > 1) {
        for (Pending& p : pending) {
            if (!p.replacement.existed)
                continue;
            if (Failure failure = keepBackup(p.target(), p.backup))
                throw p.failure(std::move(*failure));
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (file_io_hooks::beforeReplacing)
            file_io_hooks::beforeReplacing(i);
        std::string trouble;
        if (Failure failure = replace(pending[i], trouble)) {
            trouble += putBack(std::span(pending).first(i));
            throw pending[i].failure(*failure + trouble);
        }
    }
    if (durability == Durability::Flushed)
        syncFolders(pending);
}

} // namespace rw
